/*
 * Holds the selected tab and builds the tab entries afresh from the screen table. A tab change and
 * `made` both start one timer, whose end hands the memory release to the thread pool and emits
 * `settled`.
 */
#include "app/MainTabsModel.h"

#include "client/LinkClient.h"
#include "platform/Haptics.h"
#include "platform/LargeBuffers.h"

#include <QThreadPool>

MainTabsModel::MainTabsModel(QObject *parent) : QObject(parent)
{
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &MainTabsModel::namesChanged);
    // Starting a running timer begins its wait again, so quick tab changes end in one release.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleAfter);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        QThreadPool::globalInstance()->start(&platform::giveBackFreeMemory);
        emit settled();
    });
}

const QStringList &MainTabsModel::screens()
{
    static const QStringList tabs{QStringLiteral("today"), QStringLiteral("assistant"), QStringLiteral("computer"),
                                  QStringLiteral("music"), QStringLiteral("more")};
    return tabs;
}

void MainTabsModel::setTab(int tab)
{
    // Choosing the current tab again, or an index outside the list, gives no signal or haptic and
    // leaves the timer alone.
    if (tab == m_tab || tab < 0 || tab >= screens().size())
        return;
    m_tab = tab;
    emit tabChanged();
    platform::Haptics::shared().selection();
    m_settle.start();
}

QList<ScreenEntry> MainTabsModel::tabs() const
{
    QList<ScreenEntry> list;
    for (const QString &screen : screens())
        list.append(ScreenTable::entry(screen));
    return list;
}
