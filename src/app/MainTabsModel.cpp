#include "app/MainTabsModel.h"

#include "client/LinkClient.h"
#include "platform/Haptics.h"

MainTabsModel::MainTabsModel(QObject *parent) : QObject(parent)
{
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &MainTabsModel::namesChanged);
}

const QStringList &MainTabsModel::screens()
{
    static const QStringList tabs{QStringLiteral("today"), QStringLiteral("assistant"), QStringLiteral("computer"),
                                  QStringLiteral("music"), QStringLiteral("more")};
    return tabs;
}

void MainTabsModel::setTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab >= screens().size())
        return;
    m_tab = tab;
    emit tabChanged();
    platform::Haptics::shared().selection();
}

QList<ScreenEntry> MainTabsModel::tabs() const
{
    QList<ScreenEntry> list;
    for (const QString &screen : screens())
        list.append(ScreenTable::entry(screen));
    return list;
}
