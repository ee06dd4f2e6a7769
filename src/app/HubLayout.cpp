/*
 * Keeps the hub's page order and hidden set in memory and mirrors them to the defaults as
 * comma-joined raw values. The constructor reads both texts once; after that each edit changes the
 * member first, writes its own key and emits `changed`, so listeners read the new state. Text from
 * storage or QML is turned into pages by name, and unknown names fall away.
 */
#include "app/HubLayout.h"

#include "platform/Defaults.h"

#include <set>

namespace {

// The pages named by a stored text: split at ",", empty pieces and names of no page dropped.
QList<HubPage> named(const QString &stored)
{
    QList<HubPage> pages;
    for (const QString &piece : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto page = HubPages::fromRawValue(piece))
            pages.append(*page);
    }
    return pages;
}

QStringList names(const QList<HubPage> &pages)
{
    QStringList list;
    for (HubPage page : pages)
        list.append(HubPages::rawValue(page));
    return list;
}

} // namespace

HubLayout::HubLayout()
{
    const auto defaults = platform::standardDefaults();
    m_order = named(defaults->value(orderKey, QString()).toString());
    // Pages the stored order lacks go to the end in declaration order, so every page is present.
    // With nothing stored, this gives the whole default order. The completed order is not written
    // until a move.
    for (HubPage page : HubPages::allCases()) {
        if (!m_order.contains(page))
            m_order.append(page);
    }
    const QList<HubPage> hidden = named(defaults->value(hiddenKey, QString()).toString());
    m_hidden = QSet<HubPage>(hidden.begin(), hidden.end());
}

QList<HubPage> HubLayout::visible() const
{
    QList<HubPage> pages;
    for (HubPage page : m_order) {
        if (!m_hidden.contains(page))
            pages.append(page);
    }
    return pages;
}

void HubLayout::set(HubPage page, bool shown)
{
    if (shown)
        m_hidden.remove(page);
    else
        m_hidden.insert(page);
    // A set has no fixed order, so the stored names may come in any order; reading them back into
    // a set makes that harmless.
    platform::standardDefaults()->setValue(hiddenKey,
                                           names(QList<HubPage>(m_hidden.begin(), m_hidden.end())).join(','));
    emit changed();
}

void HubLayout::set(const QString &page, bool shown)
{
    // An unknown name changes nothing, stores nothing and emits nothing.
    if (const auto known = HubPages::fromRawValue(page))
        set(*known, shown);
}

void HubLayout::move(const QList<int> &positions, int destination)
{
    if (destination < 0 || destination > m_order.size())
        return;
    // The set counts a repeated position once, so no page is moved twice.
    std::set<int> moving;
    for (int position : positions) {
        if (position >= 0 && position < m_order.size())
            moving.insert(position);
    }
    QList<HubPage> before, moved, after;
    // Destination counts places in the old order. With A B C D, positions {0} and destination 2,
    // `before` is B, `moved` is A and `after` is C D, giving B A C D.
    for (int i = 0; i < m_order.size(); ++i) {
        if (moving.count(i))
            moved.append(m_order[i]);
        else
            (i < destination ? before : after).append(m_order[i]);
    }
    m_order = before + moved + after;
    platform::standardDefaults()->setValue(orderKey, names(m_order).join(','));
    emit changed();
}

QStringList HubLayout::orderNames() const
{
    return names(m_order);
}

QStringList HubLayout::visibleNames() const
{
    return names(visible());
}
