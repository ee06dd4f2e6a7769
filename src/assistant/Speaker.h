#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The program's one speech output, held for the whole run and shared with every screen. It
// speaks nothing yet.
class Speaker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Created on first use.
    static Speaker &shared();
    static Speaker *create(QQmlEngine *, QJSEngine *);

private:
    Speaker() = default;
};
