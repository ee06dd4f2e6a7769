#pragma once

#include "kit/Screens.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The tabs of the paired app: Today, the assistant, the computer, Music and More, each the id of
// its first screen in the screen table, which names them with the stored words for the assistant
// and the computer (`tabs`, one entry per tab). A real change of the selected tab plays the
// selection haptic.
class MainTabsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    // The stacks are made from these once: a rename names the tabs anew, it makes no stack again.
    Q_PROPERTY(QStringList screens READ screens CONSTANT)
    Q_PROPERTY(QVariantList tabs READ tabMaps NOTIFY namesChanged)

public:
    explicit MainTabsModel(QObject *parent = nullptr);

    // The tabs' screens, in the bar's order.
    static const QStringList &screens();

    int tab() const { return m_tab; }
    void setTab(int tab);
    // Read from the stored words at the moment they are asked for.
    QList<ScreenEntry> tabs() const;

signals:
    void tabChanged();
    // The stored words may have changed: the tabs' titles and symbols are to be read again.
    void namesChanged();

private:
    QVariantList tabMaps() const { return toMaps(tabs()); }

    int m_tab = 0;
};
