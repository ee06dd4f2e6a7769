#include "parcels/ParcelPlaces.h"

ParcelPlaces &ParcelPlaces::shared()
{
    static ParcelPlaces places;
    return places;
}

QCoro::Task<std::optional<Coordinate>> ParcelPlaces::coordinate(QString place)
{
    const QString key = place.toUpper();
    if (const auto found = m_cache.constFind(key); found != m_cache.constEnd())
        co_return *found;
    if (m_misses.contains(key))
        co_return std::nullopt;
    const std::optional<Coordinate> found = co_await PlaceSearch::shared().find(place);
    // Two lookups of one new text may both search; a hit of either is what stays.
    if (found)
        m_cache.insert(key, *found);
    else
        m_misses.insert(key);
    co_return m_cache.contains(key) ? std::optional(m_cache.value(key)) : std::nullopt;
}
