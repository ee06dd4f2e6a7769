/*
 * Shows one page of the shared store as three row models and carries out presses on its tiles.
 * Setting the id and the store's pagesChanged both lead to reload, which looks the page up, parts
 * notes from tiles and pairs the tiles into rows. press takes a block from the tiles and either
 * opens its link or starts send. That coroutine may outlast the screen, so it checks the screen
 * still exists before reporting through problem or notice.
 */
#include "mypages/MyPageScreenModel.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "link/Words.h"
#include "mypages/MyPages.h"
#include "platform/Haptics.h"
#include "platform/UrlOpener.h"
#include "wire/AssistantRecords.h"

#include <QUrl>

namespace {

QList<KeyedRole<MyBlock>> tileRoles()
{
    // The value is not a role here; press reads it from the block itself.
    return {KeyedRole<MyBlock>::of("id", [](const MyBlock &block) { return block.id.toString(QUuid::WithoutBraces); }),
            KeyedRole<MyBlock>::of("kind", [](const MyBlock &block) { return MyBlockKinds::rawValue(block.kind); }),
            KeyedRole<MyBlock>::of("title", [](const MyBlock &block) { return block.title; }),
            KeyedRole<MyBlock>::of("symbol", [](const MyBlock &block) { return block.symbol; })};
}

QVariantMap tileOf(const MyBlock &block)
{
    // These keys match the roles in tileRoles, so a tile reads the same from either model.
    return {{QStringLiteral("id"), block.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("kind"), MyBlockKinds::rawValue(block.kind)},
            {QStringLiteral("title"), block.title},
            {QStringLiteral("symbol"), block.symbol}};
}

// A template because TileRow is private to MyPageScreenModel: this free function cannot name it,
// but the constructor can pass it in.
template<class TileRow>
QList<KeyedRole<TileRow>> tileRowRoles()
{
    // Compares just the fields tileOf carries, so editing only a block's value leaves its tile
    // equal. A field added to tileOf must be compared here too.
    const auto shown = [](const MyBlock &a, const MyBlock &b) {
        return a.id == b.id && a.kind == b.kind && a.title == b.title && a.symbol == b.symbol;
    };
    return {KeyedRole<TileRow>::of("first", [](const TileRow &row) { return row.first; }),
            {"leftTile", [](const TileRow &row) { return QVariant(tileOf(row.left)); },
             [shown](const TileRow &a, const TileRow &b) { return shown(a.left, b.left); }},
            // A row of one: no tile on its right, every text of it empty.
            {"rightTile",
             [](const TileRow &row) {
                 static const QVariantMap none{{QStringLiteral("id"), QString()},
                                               {QStringLiteral("kind"), QString()},
                                               {QStringLiteral("title"), QString()},
                                               {QStringLiteral("symbol"), QString()}};
                 return QVariant(row.right ? tileOf(*row.right) : none);
             },
             [shown](const TileRow &a, const TileRow &b) {
                 // Once both sides agree on having a right tile, testing one of them is enough to
                 // dereference both.
                 return a.right.has_value() == b.right.has_value() && (!a.right || shown(*a.right, *b.right));
             }}};
}

QList<KeyedRole<MyBlock>> noteRoles()
{
    return {KeyedRole<MyBlock>::of("id", [](const MyBlock &block) { return block.id.toString(QUuid::WithoutBraces); }),
            KeyedRole<MyBlock>::of("value", [](const MyBlock &block) { return block.value; })};
}

QUuid blockKey(const MyBlock &block)
{
    return block.id;
}

} // namespace

MyPageScreenModel::MyPageScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_tiles(blockKey, tileRoles())
    , m_tileRows([](const TileRow &row) { return row.left.id; }, tileRowRoles<TileRow>())
    , m_notes(blockKey, noteRoles())
{
    // With this object as receiver, Qt drops both connections when it is destroyed, though the
    // senders are shared objects.
    connect(&MyPages::shared(), &MyPages::pagesChanged, this, &MyPageScreenModel::reload);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &MyPageScreenModel::namesChanged);
}

MyPageScreenModel::~MyPageScreenModel() = default;

void MyPageScreenModel::setPageID(const QString &id)
{
    if (id == m_pageText)
        return;
    m_pageText = id;
    m_pageID = QUuid::fromString(id);
    reload();
}

QString MyPageScreenModel::title() const
{
    return m_page ? m_page->title : QStringLiteral("Page");
}

QColor MyPageScreenModel::color() const
{
    return MyPages::colorOf(m_page ? m_page->color : 0);
}

QString MyPageScreenModel::commandCaption()
{
    return QStringLiteral("Quill does it on the ") + Words::computerAsStored();
}

void MyPageScreenModel::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    emit editingChanged();
}

void MyPageScreenModel::press(int tile)
{
    // Counts through the tiles, not the rows of two: in the row whose "first" is 2, the right tile
    // is 3.
    if (tile < 0 || tile >= m_tiles.rows().size())
        return;
    // Held by value, so it stays intact if a reload replaces the rows.
    const MyBlock block = m_tiles.rows().at(tile);
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    clearProblem();
    if (block.kind == MyBlock::Kind::command) {
        send(QPointer<MyPageScreenModel>(this), block.value, sleeper(), life());
    } else if (block.kind == MyBlock::Kind::link) {
        // Strict parsing yields an invalid address for malformed text instead of correcting it.
        const QUrl address(block.value, QUrl::StrictMode);
        if (platform::isWebLink(address))
            platform::UrlOpener::shared().open(address);
    }
}

void MyPageScreenModel::reload()
{
    const std::optional<MyPage> page = m_pageID.isNull() ? std::nullopt : MyPages::shared().page(m_pageID);
    QList<MyBlock> tiles, notes;
    if (page) {
        for (const MyBlock &block : page->blocks)
            (block.kind == MyBlock::Kind::note ? notes : tiles).append(block);
    }
    QList<TileRow> rows;
    rows.reserve((tiles.size() + 1) / 2);
    // Five tiles give rows starting at 0, 2 and 4, the last without a right tile; the reserve
    // above is (5 + 1) / 2 = 3.
    for (qsizetype first = 0; first < tiles.size(); first += 2)
        rows.append({int(first), tiles.at(first),
                     first + 1 < tiles.size() ? std::optional(tiles.at(first + 1)) : std::nullopt});
    // All three models are filled before pageChanged goes out, so its handlers see rows of the new
    // page.
    m_tiles.setRows(tiles);
    m_tileRows.setRows(rows);
    m_notes.setRows(notes);
    // The store's signal does not say which page changed, so an equal page ends here without a
    // signal.
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
}

// Static and with its parameters by value: the coroutine keeps its own text, sleeper and token
// across each wait. The QPointer turns null when the screen is destroyed.
QCoro::Task<void> MyPageScreenModel::send(QPointer<MyPageScreenModel> self, QString text, Sleeper sleeper,
                                          CancelToken life)
{
    JSONObject params;
    params.insert_or_assign(QStringLiteral("text"), JSONValue(text));
    const CallOutcome<AssistantDTO> sent = co_await outcomeOf(
        LinkClient::shared().call<AssistantDTO>(QStringLiteral("assistant.send"), params, sendTimeout));
    // The screen may have gone during the call, so self is tested before any use; a cancelled call
    // reports nothing.
    if (!self || sent.cancelled)
        co_return;
    // A repeat the computer had already carried out went through all the same.
    if (sent.failure && !sent.alreadyDone) {
        // Used when the failure carries no text of its own; with no computer word stored it reads
        // "Couldn't reach the Mac."
        const QString fallback = QStringLiteral("Couldn't reach the ") + Words::computerAsStored() + QLatin1Char('.');
        self->setProblem(sent.failure->isEmpty() ? fallback : *sent.failure);
        co_return;
    }
    self->setNotice(QStringLiteral("Sent: ") + text);
    co_await pauseWith(sleeper, bannerShown, life);
    // Tested again, because the screen can also go away while the banner is showing.
    if (self)
        self->setNotice({});
}
