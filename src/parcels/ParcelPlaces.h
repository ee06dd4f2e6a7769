#pragma once

#include "parcels/PlaceSearch.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The places of parcels looked up so far, found or not, by their upper-cased text, for as long
// as the program runs: a text looked up once is never searched again, a miss never retried.
// Main thread only.
class ParcelPlaces
{
public:
    // The program's one lookup.
    static ParcelPlaces &shared();

    // The coordinate of `place`, from what is known or from the shared place search.
    QCoro::Task<std::optional<Coordinate>> coordinate(QString place);

private:
    QHash<QString, Coordinate> m_cache;
    QSet<QString> m_misses;
};
