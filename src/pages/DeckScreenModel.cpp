/*
 * Turns the "deck.get" record into rows for a grid of keys and a page switcher, and sends a
 * pressed key back as "deck.press". The feed owns the record; the model keeps only the index of
 * the chosen page and looks it up again at each use, so a record with fewer pages leaves no page
 * chosen. A new record or another index rebuilds the cells. A press lights its key first, then
 * sends, and the light goes out after a short hold.
 */
#include "pages/DeckScreenModel.h"

#include "kit/Palette.h"
#include "link/Words.h"
#include "platform/Haptics.h"

namespace {

QList<KeyedRole<DeckCell>> cellRoles()
{
    const auto keyText = [](QString DeckKeyDTO::*member) {
        return [member](const DeckCell &cell) { return cell.key ? (*cell.key).*member : QString(); };
    };
    return {
        KeyedRole<DeckCell>::of("slot", [](const DeckCell &cell) { return cell.slot; }),
        KeyedRole<DeckCell>::of("filled", [](const DeckCell &cell) { return cell.key.has_value(); }),
        KeyedRole<DeckCell>::of("id", keyText(&DeckKeyDTO::id)),
        KeyedRole<DeckCell>::of("title", keyText(&DeckKeyDTO::title)),
        KeyedRole<DeckCell>::of("symbol", keyText(&DeckKeyDTO::symbol)),
        KeyedRole<DeckCell>::of("color",
                                [](const DeckCell &cell) { return cell.key ? DeckColors::index(cell.key->color) : 0; }),
    };
}

} // namespace

DeckScreenModel::DeckScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_feed(makeFeed<DeckDTO>(QStringLiteral("deck.get"), interval, timeout))
    , m_cells(new KeyedRows<DeckCell, qint64>([](const DeckCell &cell) { return cell.slot; }, cellRoles(), this))
    , m_pages(new KeyedRows<DeckSegment, qint64>(
          [](const DeckSegment &segment) { return segment.index; },
          {KeyedRole<DeckSegment>::of("text", [](const DeckSegment &segment) { return segment.text; })}, this))
{
    connect(m_feed.get(), &FeedBase::valueChanged, this, [this] {
        emit changed();
        emit pageChanged(); // the same index may now name another page, or none
        updateCells();
        updatePages();
    });
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &DeckScreenModel::namesChanged);
}

void DeckScreenModel::updatePages()
{
    QList<DeckSegment> segments;
    // A single page leaves nothing to switch between, so the rows stay empty; three pages give the
    // segments 0, 1 and 2.
    if (hasRecord() && m_feed->value()->pages.size() >= 2) {
        const QList<DeckPageDTO> &pages = m_feed->value()->pages;
        segments.reserve(pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i)
            segments.append({i, pages.at(i).name});
    }
    m_pages->setRows(std::move(segments));
}

// The index is not checked here but in chosenPage: 5 with three pages is kept, and the grid stays
// empty until a record has such a page.
void DeckScreenModel::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
    updateCells();
}

bool DeckScreenModel::gridShown() const
{
    return chosenPage() != nullptr;
}

QString DeckScreenModel::hint() const
{
    return QStringLiteral("Change buttons on the ") + Words::computerAsStored()
        + QStringLiteral(", on the Deck screen.");
}

// Gives slotCount cells in slot order whatever the page holds, so a slot is also its index in the
// list. Keys outside that range are left out.
QList<DeckCell> DeckScreenModel::cellsOf(const DeckPageDTO &page)
{
    QList<DeckCell> cells;
    cells.reserve(slotCount);
    for (qint64 slot = 0; slot < slotCount; ++slot)
        cells.append(DeckCell{slot, std::nullopt});
    // One walk over the keys, however many the page has: the first to claim a slot keeps it.
    for (const DeckKeyDTO &key : page.keys)
        if (key.slot >= 0 && key.slot < slotCount && !cells[key.slot].key)
            cells[key.slot].key = key;
    return cells;
}

void DeckScreenModel::press(int slot)
{
    const DeckPageDTO *page = chosenPage();
    if (!page)
        return;
    const QList<DeckCell> cells = cellsOf(*page);
    if (slot < 0 || slot >= cells.size() || !cells.at(slot).key)
        return;
    // A copy from the local list: from here on `page`, which points into the feed's record, is not
    // used again.
    const DeckKeyDTO key = *cells.at(slot).key;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    setLit(key.id);
    JSONObject params;
    params.emplace(QStringLiteral("page"), m_page);
    params.emplace(QStringLiteral("slot"), key.slot);
    pressKey(QPointer<DeckScreenModel>(this), m_feed, sleeper(), params, key.id);
}

// The coroutine may outlive the model, so it takes what it needs by value: the shared pointer
// keeps the feed until the send is over, and the QPointer turns null once the model is gone.
QCoro::Task<void> DeckScreenModel::pressKey(QPointer<DeckScreenModel> model, std::shared_ptr<Feed<DeckDTO>> feed,
                                            Sleeper sleeper, JSONObject params, QString id)
{
    co_await feed->send(QStringLiteral("deck.press"), params, pressTimeout);
    // Cut short, the wait still counts as over.
    co_await pauseWith(sleeper, litHold, CancelToken());
    // A key pressed meanwhile keeps its own light.
    if (model && model->m_lit == id)
        model->setLit(QString());
}

// The pointer leads into the feed's current value, so use it at once and do not keep it across a
// change of the record.
const DeckPageDTO *DeckScreenModel::chosenPage() const
{
    if (!hasRecord() || m_page < 0 || m_page >= m_feed->value()->pages.size())
        return nullptr;
    return &m_feed->value()->pages.at(m_page);
}

void DeckScreenModel::setLit(const QString &id)
{
    if (id == m_lit)
        return;
    m_lit = id;
    emit litChanged();
}

void DeckScreenModel::updateCells()
{
    const DeckPageDTO *page = chosenPage();
    // No page gives no rows at all, while a page without keys gives slotCount unfilled ones.
    m_cells->setRows(page ? cellsOf(*page) : QList<DeckCell>());
}
