#pragma once

#include "kit/Screens.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The tabs of the paired app: Today, the assistant, the computer, Music and More, each the id of
// its first screen in the screen table, which names them with the stored words for the assistant
// and the computer (`tabs`, one entry per tab). A real change of the selected tab plays the
// selection haptic. Once a tab chosen, or the tabs made, have stood `settleAfter`, the heap's free
// pages go back to the system: a tab shown the first time makes and drops much on its way (its
// items' nodes, its texts' layouts), which the heap would otherwise keep.
class MainTabsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    // The stacks are made from these once: a rename names the tabs anew, it makes no stack again.
    Q_PROPERTY(QStringList screens READ screens CONSTANT)
    Q_PROPERTY(QVariantList tabs READ tabMaps NOTIFY namesChanged)

public:
    static constexpr std::chrono::milliseconds settleAfter{1000};

    explicit MainTabsModel(QObject *parent = nullptr);

    // The tabs' screens, in the bar's order.
    static const QStringList &screens();

    int tab() const { return m_tab; }
    void setTab(int tab);
    // Read from the stored words at the moment they are asked for.
    QList<ScreenEntry> tabs() const;
    // The views say so once every tab's screen is made.
    Q_INVOKABLE void made() { m_settle.start(); }

signals:
    void tabChanged();
    // The stored words may have changed: the tabs' titles and symbols are to be read again.
    void namesChanged();
    // The free pages are being given back, the tabs having stood `settleAfter`.
    void settled();

private:
    QVariantList tabMaps() const { return toMaps(tabs()); }

    int m_tab = 0;
    QTimer m_settle;
};
