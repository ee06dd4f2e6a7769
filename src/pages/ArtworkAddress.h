#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Which artwork addresses a view may fetch: web links only (the program's one rule for addresses
// from outside); anything else gives an empty address, which shows the placeholder.
class ArtworkAddress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QUrl of(const QString &address);
    Q_INVOKABLE QUrl source(const QString &address) const { return of(address); }
};
