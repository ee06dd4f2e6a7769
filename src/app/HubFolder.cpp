#include "app/HubFolder.h"

#include "app/HubLayout.h"
#include "client/LinkClient.h"
#include "kit/AppLook.h"
#include "kit/Palette.h"
#include "kit/QuillLook.h"
#include "link/Words.h"
#include "mypages/MyPages.h"

namespace HubFolders {

namespace {

QString counted(int count, const char *noun)
{
    return QString::number(count) + u' ' + QLatin1String(noun) + (count == 1 ? "" : "s");
}

QVariantMap tile(const HubPages::Info &info)
{
    return {{"title", info.title},
            {"subtitle", info.subtitle},
            {"symbol", info.symbol},
            {"color", QColor::fromRgb(info.color)}};
}

} // namespace

const QList<HubFolder> &allCases()
{
    static const QList<HubFolder> folders{HubFolder::control, HubFolder::home, HubFolder::out, HubFolder::talk};
    return folders;
}

QString rawValue(HubFolder folder)
{
    static const char *const raw[] = {"control", "home", "out", "talk"};
    return QLatin1String(raw[int(folder)]);
}

std::optional<HubFolder> fromRawValue(const QString &text)
{
    for (HubFolder folder : allCases()) {
        if (text == rawValue(folder))
            return folder;
    }
    return std::nullopt;
}

QString title(HubFolder folder)
{
    switch (folder) {
    case HubFolder::control:
        return "Control the " + Words::computerAsStored();
    case HubFolder::home:
        return QStringLiteral("Home & Devices");
    case HubFolder::out:
        return QStringLiteral("Out & About");
    case HubFolder::talk:
        return QStringLiteral("Talk & Share");
    }
    Q_UNREACHABLE();
}

const QList<HubPage> &members(HubFolder folder)
{
    static const QList<HubPage> table[] = {
        {HubPage::deck, HubPage::trackpad, HubPage::shortcuts, HubPage::sound, HubPage::tapIn},
        {HubPage::googleHome, HubPage::printer},
        {HubPage::weather, HubPage::parcels, HubPage::translate},
        {HubPage::wingman, HubPage::toss},
    };
    return table[int(folder)];
}

QList<HubPage> shown(HubFolder folder, const QList<HubPage> &visible)
{
    QList<HubPage> pages;
    for (HubPage page : visible) {
        if (members(folder).contains(page))
            pages.append(page);
    }
    return pages;
}

QString pagesText(int count)
{
    return counted(count, "page");
}

QString buttonsText(int count)
{
    return counted(count, "button");
}

} // namespace HubFolders

HubGridModel::HubGridModel(QObject *parent) : QObject(parent)
{
    connect(&HubLayout::shared(), &HubLayout::changed, this, &HubGridModel::tilesChanged);
    connect(&MyPages::shared(), &MyPages::pagesChanged, this, &HubGridModel::tilesChanged);
    connect(&AppLook::shared(), &AppLook::backgroundChanged, this, &HubGridModel::borderChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &HubGridModel::tilesChanged);
}

QVariantList HubGridModel::tiles() const
{
    QVariantList tiles;
    const QList<HubPage> visible = HubLayout::shared().visible();
    for (HubFolder folder : HubFolders::allCases()) {
        const QList<HubPage> pages = HubFolders::shown(folder, visible);
        if (pages.isEmpty())
            continue;
        QVariantList symbols, colors;
        QStringList names;
        for (HubPage page : pages) {
            const HubPages::Info info = HubPages::info(page);
            symbols.append(info.symbol);
            colors.append(QColor::fromRgb(info.color));
            names.append(HubPages::rawValue(page));
        }
        tiles.append(QVariantMap{{"title", HubFolders::title(folder)},
                                 {"symbols", symbols},
                                 {"colors", colors},
                                 {"count", HubFolders::pagesText(int(pages.size()))},
                                 {"pages", names},
                                 {"mine", QStringList()}});
    }
    // A long stored list is still being read on the pool at the start: its tile comes with it.
    const QList<MyPage> &mine = MyPages::shared().pagesRead() ? MyPages::shared().pages() : QList<MyPage>();
    if (!mine.isEmpty()) {
        QVariantList symbols, colors;
        QStringList ids;
        for (const MyPage &page : mine) {
            symbols.append(page.symbol);
            colors.append(MyPages::colorOf(page.color));
            ids.append(page.id.toString(QUuid::WithoutBraces));
        }
        tiles.append(QVariantMap{{"title", QStringLiteral("Your pages")},
                                 {"symbols", symbols},
                                 {"colors", colors},
                                 {"count", HubFolders::pagesText(int(mine.size()))},
                                 {"pages", QStringList()},
                                 {"mine", ids}});
    }
    return tiles;
}

QColor HubGridModel::border()
{
    if (AppLook::shared().background() != QLatin1String("quill"))
        return Qt::transparent;
    return Palette::withAlpha(QuillLook::cyan(), 0.25);
}

QString HubFolderModel::Tile::subtitle() const
{
    return buttons >= 0 ? HubFolders::buttonsText(buttons) : info.subtitle;
}

QList<KeyedRole<HubFolderModel::Tile>> HubFolderModel::roles()
{
    return {KeyedRole<Tile>::of("title", [](const Tile &tile) { return tile.info.title; }),
            // Made as a tile shows: thousands of user pages cost the tiles on screen.
            {"subtitle", [](const Tile &tile) { return QVariant(tile.subtitle()); },
             [](const Tile &a, const Tile &b) { return a.buttons == b.buttons && a.info.subtitle == b.info.subtitle; }},
            KeyedRole<Tile>::of("symbol", [](const Tile &tile) { return tile.info.symbol; }),
            KeyedRole<Tile>::of("color", [](const Tile &tile) { return QColor::fromRgb(tile.info.color); }),
            KeyedRole<Tile>::of("screen", [](const Tile &tile) { return tile.screen; }),
            KeyedRole<Tile>::of("pageID", [](const Tile &tile) { return tile.pageID; })};
}

HubFolderModel::HubFolderModel(QObject *parent)
    : QObject(parent)
    , m_rows([](const Tile &tile) { return tile.pageID.isEmpty() ? tile.screen : tile.pageID; }, roles())
{
    // A user page deleted while the screen shows leaves it at once.
    connect(&MyPages::shared(), &MyPages::pagesChanged, this, &HubFolderModel::reload);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &HubFolderModel::reload);
}

void HubFolderModel::setPages(const QStringList &pages)
{
    if (pages == m_pages)
        return;
    m_pages = pages;
    reload();
}

void HubFolderModel::setMine(const QStringList &mine)
{
    if (mine == m_mine)
        return;
    m_mine = mine;
    m_mineSet = QSet<QString>(mine.cbegin(), mine.cend());
    reload();
}

void HubFolderModel::reload()
{
    QList<Tile> tiles;
    tiles.reserve(m_pages.size() + (m_mineSet.isEmpty() ? 0 : MyPages::shared().pages().size()));
    for (const QString &name : m_pages) {
        const auto page = HubPages::fromRawValue(name);
        if (page)
            tiles.append({HubPages::info(*page), HubPages::screen(*page), QString()});
    }
    if (!m_mineSet.isEmpty()) {
        for (const MyPage &page : MyPages::shared().pages()) {
            const QString id = page.id.toString(QUuid::WithoutBraces);
            if (m_mineSet.contains(id))
                tiles.append({{page.title, QString(), page.symbol, page.color},
                              QStringLiteral("myPage"),
                              id,
                              int(page.blocks.size())});
        }
    }
    m_rows.setRows(tiles);
    emit tilesChanged();
}

QVariantList HubFolderModel::tiles() const
{
    QVariantList tiles;
    for (const Tile &tile : m_rows.rows()) {
        QVariantMap map = HubFolders::tile(tile.info);
        map.insert("subtitle", tile.subtitle());
        map.insert("screen", tile.screen);
        map.insert("pageID", tile.pageID);
        tiles.append(map);
    }
    return tiles;
}
