#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One screen as a tab strip names it: the id it stands for, its title and its symbol.
struct ScreenEntry
{
    QString id;
    QString title;
    QString symbol;

    // For views: a map of "id", "title" and "symbol".
    QVariantMap toMap() const;
};

// The entries in their order, for views.
QVariantList toMaps(const QList<ScreenEntry> &entries);

// The one table of the screens a navigation stack can show: each screen's id, its QML file, its
// title and its symbol. Tabs, the hub and links open screens by id.
namespace ScreenTable {

// Every id, in table order.
QStringList ids();
bool contains(const QString &id);
// The screen's QML file; an empty URL for an unknown id.
QUrl url(const QString &id);
// The title and symbol, with the stored names of the assistant and the computer read now.
QString title(const QString &id);
QString symbol(const QString &id);
// The id with its title and symbol read now.
ScreenEntry entry(const QString &id);
// The symbol of the computer the word in force names.
QString computerSymbol();

} // namespace ScreenTable

class Screens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE bool contains(const QString &id) const { return ScreenTable::contains(id); }
    Q_INVOKABLE QUrl url(const QString &id) const { return ScreenTable::url(id); }
    Q_INVOKABLE QString title(const QString &id) const { return ScreenTable::title(id); }
    Q_INVOKABLE QString symbol(const QString &id) const { return ScreenTable::symbol(id); }
};
