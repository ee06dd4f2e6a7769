/*
 * Sorts the visible hub pages into fixed folders, adds one tile for the user's own pages, and
 * lists the tiles of an opened folder. HubGridModel gives each tile its page names and a PageIds;
 * HubFolderModel takes the same two kinds of value, turns the names into tiles and picks the user
 * pages out of the store. PageIds holds either a page list, sharing its storage, or ids parsed
 * from texts, and the first form lets reload() recognise the store's unchanged list without
 * comparing ids. Both models listen to the shared stores and build their tiles anew after a
 * change.
 */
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
    // Only exactly one is singular: 0 gives "0 pages", 1 gives "1 page".
    return QString::number(count) + u' ' + QLatin1String(noun) + (count == 1 ? "" : "s");
}

} // namespace

const QList<HubFolder> &allCases()
{
    // This order is also the order of the folder tiles in the hub.
    static const QList<HubFolder> folders{HubFolder::control, HubFolder::home, HubFolder::out, HubFolder::talk};
    return folders;
}

QString rawValue(HubFolder folder)
{
    // Indexed by the enum's number, so the texts must stay in the order of HubFolder's values;
    // members() has a table with the same rule.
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
    // One row per folder, in enum order. A visible page that stands in no row appears in no folder
    // tile.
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
    // The walk is over visible, so the pages keep the layout's order, not the table's: visible
    // parcels, deck, weather gives parcels, weather for the out folder.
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

// m_ofPages is set even for an empty list, so the form tells where the ids came from and not
// whether there are any.
PageIds::PageIds(QList<MyPage> pages) : m_pages(std::move(pages)), m_ofPages(true) {}

PageIds::PageIds(const QStringList &texts)
{
    m_ids.reserve(texts.size());
    for (const QString &text : texts) {
        // fromString() gives a null id for text that is no UUID, and such entries are dropped.
        // count() can therefore be smaller than the number of texts given.
        const QUuid id = QUuid::fromString(text);
        if (!id.isNull())
            m_ids.append(id);
    }
}

int PageIds::count() const
{
    return int(m_ofPages ? m_pages.size() : m_ids.size());
}

QList<QUuid> PageIds::ids() const
{
    if (!m_ofPages)
        return m_ids;
    QList<QUuid> ids;
    ids.reserve(m_pages.size());
    for (const MyPage &page : m_pages)
        ids.append(page.id);
    return ids;
}

QStringList PageIds::texts() const
{
    QStringList texts;
    texts.reserve(count());
    for (const QUuid &id : ids())
        texts.append(id.toString(QUuid::WithoutBraces));
    // The same brace-less form as Tile::pageID(), so the two can be compared as texts.
    return texts;
}

QSet<QUuid> PageIds::set() const
{
    const QList<QUuid> all = ids();
    return QSet<QUuid>(all.cbegin(), all.cend());
}

// isSharedWith() compares storage and not elements, so the cost does not grow with the list. An
// equal list built separately gives false, and tilesOf() then goes by the ids.
bool PageIds::takenFrom(const QList<MyPage> &pages) const
{
    // An empty list shares nothing, and has no ids to tell apart.
    return m_ofPages && m_pages.size() == pages.size() && (pages.isEmpty() || m_pages.isSharedWith(pages));
}

bool operator==(const PageIds &a, const PageIds &b)
{
    // The cheap tests come first: differing counts, then shared storage, and only then the ids one
    // by one. Order matters, but titles and other page contents do not, so a renamed page leaves
    // two values equal.
    if (a.count() != b.count())
        return false;
    if (a.m_ofPages && b.m_ofPages && a.m_pages.isSharedWith(b.m_pages))
        return true;
    return a.ids() == b.ids();
}

namespace {

// A tile's `mine` read as a list of texts (QVariant::toStringList()) is its ids as the folder's
// rows give them.
void readIdsAsTexts()
{
    QMetaType::registerConverter<PageIds, QStringList>(&PageIds::texts);
}
// Runs while static objects are initialised, so the conversion is registered before main() begins.
Q_CONSTRUCTOR_FUNCTION(readIdsAsTexts)

} // namespace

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
            // Both lists grow together, so the size of one limits both. The names below still take
            // every page, since the opened screen needs them all.
            if (symbols.size() < symbolsDrawn) {
                const HubPages::Info info = HubPages::info(page);
                symbols.append(info.symbol);
                colors.append(QColor::fromRgb(info.color));
            }
            names.append(HubPages::rawValue(page));
        }
        tiles.append(QVariantMap{{"title", HubFolders::title(folder)},
                                 {"symbols", symbols},
                                 {"colors", colors},
                                 {"count", HubFolders::pagesText(int(pages.size()))},
                                 {"pages", names},
                                 {"mine", QVariant::fromValue(PageIds())}});
    }
    // A long stored list is still being read on the pool at the start: its tile comes with it.
    const QList<MyPage> mine = MyPages::shared().pagesRead() ? MyPages::shared().pages() : QList<MyPage>();
    if (!mine.isEmpty()) {
        // The tile draws a few of the pages and counts them all; the screen it opens is given the
        // list itself, so thousands of pages cost what a few do.
        QVariantList symbols, colors;
        // first() must not be asked for more than the list holds, hence the min.
        for (const MyPage &page : mine.first(std::min(mine.size(), symbolsDrawn))) {
            symbols.append(page.symbol);
            colors.append(MyPages::colorOf(page.color));
        }
        tiles.append(QVariantMap{{"title", QStringLiteral("Your pages")},
                                 {"symbols", symbols},
                                 {"colors", colors},
                                 {"count", HubFolders::pagesText(int(mine.size()))},
                                 {"pages", QStringList()},
                                 {"mine", QVariant::fromValue(PageIds(mine))}});
    }
    return tiles;
}

QColor HubGridModel::border()
{
    if (AppLook::shared().background() != QLatin1String("quill"))
        return Qt::transparent;
    return Palette::withAlpha(QuillLook::cyan(), 0.25);
}

QString HubFolderModel::Tile::subtitleText() const
{
    return mine() ? HubFolders::buttonsText(int(page.blocks.size())) : subtitle;
}

QString HubFolderModel::Tile::screenText() const
{
    return mine() ? QStringLiteral("myPage") : screen;
}

QString HubFolderModel::Tile::pageID() const
{
    return mine() ? page.id.toString(QUuid::WithoutBraces) : QString();
}

QList<KeyedRole<HubFolderModel::Tile>> HubFolderModel::roles()
{
    // Each made as a tile shows: thousands of user pages cost the tiles on screen. Two rows are
    // compared by what the texts are made from.
    return {KeyedRole<Tile>::of("title", [](const Tile &tile) { return tile.page.title; }),
            {"subtitle", [](const Tile &tile) { return QVariant(tile.subtitleText()); },
             [](const Tile &a, const Tile &b) {
                 // With mine() equal on both sides, the block count decides for user pages and the
                 // stored subtitle for hub pages, so no text is built to compare two rows.
                 return a.mine() == b.mine() && a.subtitle == b.subtitle
                     && a.page.blocks.size() == b.page.blocks.size();
             }},
            KeyedRole<Tile>::of("symbol", [](const Tile &tile) { return tile.page.symbol; }),
            KeyedRole<Tile>::of("color", [](const Tile &tile) { return QColor::fromRgb(tile.page.color); }),
            {"screen", [](const Tile &tile) { return QVariant(tile.screenText()); },
             [](const Tile &a, const Tile &b) { return a.screen == b.screen; }},
            {"pageID", [](const Tile &tile) { return QVariant(tile.pageID()); },
             [](const Tile &a, const Tile &b) { return a.mine() == b.mine() && a.page.id == b.page.id; }}};
}

// A row is known by its page id if it is the user's and by its screen name if it is the hub's, so
// a renamed or recoloured page keeps its key.
HubFolderModel::HubFolderModel(QObject *parent)
    : QObject(parent)
    , m_rows([](const Tile &tile) { return TileKey(tile.mine() ? tile.page.id : QUuid(), tile.screen); }, roles())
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

void HubFolderModel::setMine(const PageIds &mine)
{
    // Equality goes by ids, so an equal value keeps the list already held; changed page contents
    // arrive through pagesChanged instead.
    if (mine == m_mine)
        return;
    m_mine = mine;
    reload();
}

QList<HubFolderModel::Tile> HubFolderModel::tilesOf(const QList<Tile> &hub, const QList<MyPage> &pages,
                                                    const PageIds &mine)
{
    QList<Tile> tiles;
    tiles.reserve(hub.size() + pages.size());
    tiles.append(hub);
    // The ids taken from the store's list as it still is: every page of it, with no look-up.
    if (mine.takenFrom(pages)) {
        // Hub tiles come first in either branch. A user tile leaves subtitle and screen empty,
        // because subtitleText() and screenText() derive them.
        for (const MyPage &page : pages)
            tiles.append({page, QString(), QString()});
        return tiles;
    }
    const QSet<QUuid> ids = mine.set();
    // Walking the store gives its order and drops deleted ids: store A, B, C with ids C, A, X
    // gives A, C. The set keeps each look-up short however many ids there are.
    for (const MyPage &page : pages) {
        if (ids.contains(page.id))
            tiles.append({page, QString(), QString()});
    }
    return tiles;
}

void HubFolderModel::reload()
{
    QList<Tile> hub;
    for (const QString &name : m_pages) {
        // A name that is no known page is passed over, so the other tiles still show.
        const auto page = HubPages::fromRawValue(name);
        if (!page)
            continue;
        const HubPages::Info info = HubPages::info(*page);
        MyPage shown;
        shown.title = info.title;
        shown.symbol = info.symbol;
        shown.color = info.color;
        hub.append({shown, info.subtitle, HubPages::screen(*page)});
    }
    // A long stored list comes once it is read (pagesChanged), never waited for here.
    const MyPages &store = MyPages::shared();
    const QList<MyPage> pages = m_mine.isEmpty() || !store.pagesRead() ? QList<MyPage>() : store.pages();
    // An upper bound when only some pages are chosen: 2 hub tiles and 1000 stored pages give 1002,
    // though 3 chosen ids make just 5 rows.
    const qsizetype expected = hub.size() + pages.size();
    // Into an empty screen, the first tiles come at once, with the screen's first frame, and
    // the rest of a long list from the pool a turn or two later, as one insertion after them.
    if (m_rows.rows().isEmpty() && expected >= decltype(m_rows)::madeElsewhereFrom && m_mine.takenFrom(pages)) {
        const QList<MyPage> first = pages.first(madeAtOnce);
        // The slice is wrapped in its own PageIds so that tilesOf() sees shared storage and skips
        // the look-up; m_mine shares with the whole list, not with the slice.
        m_rows.setRows(tilesOf(hub, first, PageIds(first)));
    }
    // The maker captures copies and not this, so it can run later whatever happens to the model.
    // Copying a QList keeps its storage shared, so takenFrom() still holds inside.
    m_rows.setRowsMade([hub, pages, mine = m_mine] { return tilesOf(hub, pages, mine); }, expected);
    emit tilesChanged();
}

QVariantList HubFolderModel::tiles() const
{
    QVariantList tiles;
    // Lists the rows as they stand now, which may be just the first ones while the rest are still
    // being made.
    for (const Tile &tile : m_rows.rows()) {
        tiles.append(QVariantMap{{"title", tile.page.title},
                                 {"subtitle", tile.subtitleText()},
                                 {"symbol", tile.page.symbol},
                                 {"color", QColor::fromRgb(tile.page.color)},
                                 {"screen", tile.screenText()},
                                 {"pageID", tile.pageID()}});
    }
    return tiles;
}
