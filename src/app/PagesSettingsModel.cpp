/*
 * Turns the shared hub layout into keyed rows for the settings list and passes the user's edits
 * back to the stores. A hub edit does not touch the rows here: the layout emits `changed`, which
 * runs `reload` and builds all rows anew. A change of the stored names takes the same path, as
 * titles and subtitles may depend on them.
 */
#include "app/PagesSettingsModel.h"

#include "app/HubLayout.h"
#include "client/LinkClient.h"
#include "kit/LookColors.h"
#include "mypages/MyPages.h"

namespace {

using HubRow = PagesSettingsModel::HubRow;

QList<KeyedRole<HubRow>> hubRoles()
{
    return {KeyedRole<HubRow>::of("page", [](const HubRow &row) { return HubPages::rawValue(row.page); }),
            KeyedRole<HubRow>::of("title", [](const HubRow &row) { return row.info.title; }),
            KeyedRole<HubRow>::of("symbol", [](const HubRow &row) { return row.info.symbol; }),
            KeyedRole<HubRow>::of("color", [](const HubRow &row) { return colorFromHex(row.info.color); }),
            KeyedRole<HubRow>::of("shown", [](const HubRow &row) { return row.shown; })};
}

} // namespace

PagesSettingsModel::PagesSettingsModel(QObject *parent)
    : QObject(parent), m_hubPages([](const HubRow &row) { return row.position; }, hubRoles())
{
    connect(&HubLayout::shared(), &HubLayout::changed, this, &PagesSettingsModel::reload);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &PagesSettingsModel::reload);
    reload();
}

void PagesSettingsModel::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    emit editingChanged();
}

void PagesSettingsModel::setMaking(bool making)
{
    if (making == m_making)
        return;
    m_making = making;
    emit makingChanged();
}

void PagesSettingsModel::setShown(int row, bool shown)
{
    const QList<HubPage> &order = HubLayout::shared().order();
    // The row is looked up in the current order, but hiding works by page: if the order names a
    // page twice, both of its rows change.
    if (row >= 0 && row < order.size())
        HubLayout::shared().set(order.at(row), shown);
}

void PagesSettingsModel::moveHubPage(int from, int to)
{
    // A move onto itself would leave the order as it was, yet still store it and emit `changed`.
    // For a real move down, 0 to 2 in A B C D, the destination passed is 3: A lands before D, at
    // position 2.
    if (from == to)
        return;
    // The layout places the moved page before the one that stood at its destination.
    HubLayout::shared().move({from}, to > from ? to + 1 : to);
}

void PagesSettingsModel::removeMyPage(int row)
{
    MyPages &store = MyPages::shared();
    QList<MyPage> pages = store.pages();
    if (row < 0 || row >= pages.size())
        return;
    // The removal is made in a local copy, which then replaces the store's list before saving.
    pages.removeAt(row);
    store.setPages(pages);
    store.save();
}

void PagesSettingsModel::reload()
{
    const HubLayout &layout = HubLayout::shared();
    QList<HubRow> rows;
    // The size before the append is the new row's position, so keys run from 0 without gaps or
    // repeats.
    for (HubPage page : layout.order())
        rows.append({int(rows.size()), page, HubPages::info(page), !layout.hidden().contains(page)});
    m_hubPages.setRows(rows);
}
