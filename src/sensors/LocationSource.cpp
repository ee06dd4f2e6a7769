/*
 * Judges whether a fix has usable coordinates and measures how far two fixes lie apart.
 */
#include "sensors/LocationSource.h"

#include <cmath>
#include <numbers>

bool LocationFix::isPlaced() const
{
    // Coordinates never filled in are NaN and fail here; the limits of 90 and 180 degrees
    // themselves pass.
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90
        && std::abs(longitude) <= 180;
}

double LocationFix::metresTo(const LocationFix &other) const
{
    // The haversine on a sphere of the Earth's mean radius, as Qt Positioning measures it.
    constexpr double earthRadius = 6'371'007.2;
    constexpr double radians = std::numbers::pi / 180;
    const double sinLatitude = std::sin((other.latitude - latitude) * radians / 2);
    const double sinLongitude = std::sin((other.longitude - longitude) * radians / 2);
    // One degree apart on the same meridian leaves only the first term and gives about 111.2 km.
    const double y = sinLatitude * sinLatitude
        + std::cos(latitude * radians) * std::cos(other.latitude * radians) * sinLongitude * sinLongitude;
    return 2 * std::asin(std::sqrt(y)) * earthRadius;
}
