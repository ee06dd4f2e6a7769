#pragma once

#include "Area.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

namespace peer {

// The forecast: "weather.get" {"place": index} answers the forecast of that place in `forecasts`
// (the first for an index beyond the list), with every place's name in its "places". A computer
// still gathering a forecast refuses the call as a duplicate: `gathering` says how many of the
// next calls meet that.
class WeatherArea : public Area
{
public:
    // One forecast a place, in the computer's order. They start as the fixture's Manchester,
    // a hot sunny Lisbon in Fahrenheit with a wet tomorrow, and a Home at night that has no days,
    // hours or readings beyond the required ones.
    QList<QJsonObject> forecasts;
    int gathering = 0;

    void install(TestComputer &computer) override;

    // Moves the forecasts of the places it knows (Manchester, Lisbon) to the day of `now` in this
    // machine's time zone: their first day is that day, their first hour the one `now` is in,
    // and each day's sunrise and sunset are the place's own for its date. Install dates them
    // from the clock; a test that needs fixed texts dates them again from a moment of its own.
    void dateFrom(const QDateTime &now);

    // The place names, in order.
    QList<QString> places() const;
};

} // namespace peer
