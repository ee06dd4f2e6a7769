#include "app/MainTabsModel.h"

#include "client/LinkClient.h"
#include "link/Words.h"
#include "link/LinkFailure.h"
#include "platform/Haptics.h"

MainTabsModel::MainTabsModel(QObject *parent) : QObject(parent)
{
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &MainTabsModel::namesChanged);
}

QString MainTabsModel::title(int tag)
{
    switch (tag) {
    case 0:
        return tr("Today");
    case 1:
        return Words::assistant();
    case 2:
        return Words::computer();
    case 3:
        return tr("Music");
    case 4:
        return tr("More");
    }
    return {};
}

QString MainTabsModel::symbol(int tag)
{
    switch (tag) {
    case 0:
        return QStringLiteral("sun.horizon.fill");
    case 1:
        return QStringLiteral("circle.hexagongrid.circle.fill");
    case 2:
        return Words::computer() == QLatin1String("PC") ? QStringLiteral("pc") : QStringLiteral("desktopcomputer");
    case 3:
        return QStringLiteral("music.note");
    case 4:
        return QStringLiteral("ellipsis.circle.fill");
    }
    return {};
}

void MainTabsModel::setTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab >= count)
        return;
    m_tab = tab;
    emit tabChanged();
    platform::Haptics::shared().selection();
}

QStringList MainTabsModel::titles() const
{
    QStringList list;
    for (int tag = 0; tag < count; ++tag)
        list << title(tag);
    return list;
}

QStringList MainTabsModel::symbols() const
{
    QStringList list;
    for (int tag = 0; tag < count; ++tag)
        list << symbol(tag);
    return list;
}
