#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// A point on the earth in degrees.
struct Coordinate
{
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const Coordinate &, const Coordinate &) = default;
};

// The map search a parcel's place texts are looked up with: the address a text names, or none.
// main() puts the geocoder in place; tests put a fake or a geocoder on loopback.
class PlaceSearch : public platform::Shared<PlaceSearch>
{
public:
    virtual ~PlaceSearch() = default;
    // The first address found for `text` as written; none when nothing was found or the search
    // failed.
    virtual QCoro::Task<std::optional<Coordinate>> find(QString text) = 0;
};
