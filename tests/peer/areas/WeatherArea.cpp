/*
 * Serves "weather.get" from a list of forecasts that install builds out of one fixture and then
 * dates from the clock. dateFrom looks each forecast up by its place name, and for a known place
 * it rewrites the days, hours and daylight flags with sun times worked out from the coordinates.
 * The handler picks a forecast by index from the same list at each call, so changes made to the
 * list after install show in the next answer.
 */
#include "WeatherArea.h"

#include "TestComputer.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace peer {

namespace {

struct Place
{
    const char *name;
    double latitude; // degrees north
    double longitude; // degrees east
};

// The names must equal a forecast's "place" exactly, or dateFrom leaves that forecast undated.
// Places west of Greenwich have a negative longitude.
constexpr Place knownPlaces[] = {{"Manchester", 53.48, -2.24}, {"Lisbon", 38.72, -9.14}};

std::optional<Place> placeNamed(const QString &name)
{
    for (const Place &place : knownPlaces)
        if (name == QLatin1String(place.name))
            return place;
    return std::nullopt;
}

struct SunTimes
{
    qint64 rise = 0; // seconds since 1970
    qint64 set = 0;
};

// Sunrise and sunset at `place` on `date` (UTC), by the sunrise equation (good to a minute or two
// away from the poles).
SunTimes sunOn(const Place &place, const QDate &date)
{
    constexpr double degree = std::numbers::pi / 180;
    // The Julian date of midnight UTC: 2440587.5 is the Julian date of the Unix epoch, and
    // dividing by 86400 turns seconds into days. Midnight on 1 January 2000 gives 2451544.5.
    const double julian = double(QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch()) / 86400 + 2440587.5;
    // Whole days since noon on 1 January 2000. That date gives ceil(-0.4992), which is 0, and each
    // later date one more.
    const double day = std::ceil(julian - 2451545.0 + 0.0008);
    // Noon comes later the further west a place is: Manchester's -2.24 degrees add 0.0062 of a
    // day, about nine minutes.
    const double meanNoon = day - place.longitude / 360;
    const double anomaly = std::fmod(357.5291 + 0.98560028 * meanNoon, 360);
    // The correction, in degrees, for the Earth's uneven speed along its orbit. The angles here
    // are in degrees, so each is multiplied by `degree` before it goes to a sine.
    const double centre = 1.9148 * std::sin(anomaly * degree) + 0.02 * std::sin(2 * anomaly * degree)
        + 0.0003 * std::sin(3 * anomaly * degree);
    const double ecliptic = std::fmod(anomaly + centre + 180 + 102.9372, 360);
    const double transit = 2451545.0 + meanNoon + 0.0053 * std::sin(anomaly * degree)
        - 0.0069 * std::sin(2 * ecliptic * degree);
    const double declination = std::asin(std::sin(ecliptic * degree) * std::sin(23.4397 * degree));
    const double latitude = place.latitude * degree;
    // Sunrise is taken with the sun's centre 0.833 degrees below the horizon, which allows for
    // refraction and the sun's radius. Near the poles the ratio can leave -1 to 1, where acos
    // would give NaN; clamped, it gives a day with no light or with 24 hours of it.
    const double hourAngle = std::acos(std::clamp(
        (std::sin(-0.833 * degree) - std::sin(latitude) * std::sin(declination))
            / (std::cos(latitude) * std::cos(declination)),
        -1.0, 1.0));
    const auto seconds = [](double at) { return qint64(std::llround((at - 2440587.5) * 86400)); };
    // Half the daylight as a fraction of a day: an hour angle of 90 degrees gives 0.25, so the sun
    // rises six hours before the transit and sets six hours after it.
    const double half = hourAngle / degree / 360;
    return {seconds(transit - half), seconds(transit + half)};
}

// The forecast from the day of `now`: days from local midnight, hours from the hour now is in.
QJsonObject datedFrom(QJsonObject forecast, const Place &place, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    QJsonArray days = forecast.value(QStringLiteral("days")).toArray();
    QList<SunTimes> suns;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDate date = today.addDays(i);
        const SunTimes sun = sunOn(place, date);
        suns.append(sun);
        QJsonObject entry = days.at(i).toObject();
        // Asking each date for its own start keeps the days at local midnight across a clock
        // change, where adding 86400 seconds would drift by an hour.
        entry.insert(QStringLiteral("time"), double(date.startOfDay().toSecsSinceEpoch()));
        entry.insert(QStringLiteral("sunrise"), double(sun.rise));
        entry.insert(QStringLiteral("sunset"), double(sun.set));
        days.replace(i, entry);
    }
    forecast.insert(QStringLiteral("days"), days);
    // Takes the sun times of the UTC date `at` falls on. That suits places near the Greenwich
    // meridian, whose daylight lies within one UTC date. The moment of sunrise counts as day, the
    // moment of sunset as night.
    const auto daylight = [&](qint64 at) {
        const SunTimes sun = sunOn(place, QDateTime::fromSecsSinceEpoch(at, Qt::UTC).date());
        return at >= sun.rise && at < sun.set;
    };
    // Integer division drops the minutes and seconds: 7500 becomes 2 * 3600 = 7200.
    const qint64 hour = now.toSecsSinceEpoch() / 3600 * 3600;
    QJsonArray hours = forecast.value(QStringLiteral("hours")).toArray();
    for (qsizetype i = 0; i < hours.size(); ++i) {
        QJsonObject entry = hours.at(i).toObject();
        const qint64 at = hour + 3600 * i;
        entry.insert(QStringLiteral("time"), double(at));
        entry.insert(QStringLiteral("isDay"), daylight(at));
        hours.replace(i, entry);
    }
    forecast.insert(QStringLiteral("hours"), hours);
    forecast.insert(QStringLiteral("isDay"), daylight(now.toSecsSinceEpoch()));
    forecast.insert(QStringLiteral("fetched"), double(now.toSecsSinceEpoch()));
    return forecast;
}

// Lisbon in August: 88 °F (31 °C, "stay cool") today, rain likely and a strong sun tomorrow.
QJsonObject lisbon(QJsonObject forecast)
{
    // Only the fields set here differ from the forecast passed in; the others carry over, and the
    // day and hour lists keep their lengths.
    forecast.insert(QStringLiteral("place"), QStringLiteral("Lisbon"));
    forecast.insert(QStringLiteral("fahrenheit"), true);
    forecast.insert(QStringLiteral("temp"), 84.2);
    forecast.insert(QStringLiteral("feelsLike"), 86.9);
    forecast.insert(QStringLiteral("code"), 0);
    forecast.insert(QStringLiteral("summary"), QStringLiteral("Sunny and hot; storms tomorrow afternoon."));
    forecast.insert(QStringLiteral("uv"), 8.4);
    forecast.insert(QStringLiteral("visibility"), 15500);
    forecast.insert(QStringLiteral("humidity"), 48);
    forecast.insert(QStringLiteral("dewPoint"), 61.3);
    forecast.insert(QStringLiteral("yesterdayHigh"), 82.4);
    forecast.insert(QStringLiteral("yesterdayFeelsHigh"), 84.0);
    forecast.remove(QStringLiteral("rainSoon"));
    QJsonArray days = forecast.value(QStringLiteral("days")).toArray();
    for (qsizetype i = 0; i < days.size(); ++i) {
        QJsonObject day = days.at(i).toObject();
        // Each day is a degree cooler than the one before: 88, 87, 86. Entry 1 is tomorrow, the
        // one day given the storm code and a chance of rain.
        day.insert(QStringLiteral("high"), 88.0 - double(i));
        day.insert(QStringLiteral("low"), 66.0);
        day.insert(QStringLiteral("feelsHigh"), 90.0 - double(i));
        day.insert(QStringLiteral("code"), i == 1 ? 95 : 0);
        day.insert(QStringLiteral("rainChance"), i == 1 ? 60 : 0);
        day.insert(QStringLiteral("uv"), 8.0);
        days.replace(i, day);
    }
    forecast.insert(QStringLiteral("days"), days);
    QJsonArray hours = forecast.value(QStringLiteral("hours")).toArray();
    for (qsizetype i = 0; i < hours.size(); ++i) {
        QJsonObject hour = hours.at(i).toObject();
        // Climbs a third of a degree an hour from 84 to about 87.7, then starts again at 84 every
        // twelve hours.
        hour.insert(QStringLiteral("temp"), 84.0 + double(i % 12) / 3);
        hour.insert(QStringLiteral("code"), 0);
        hour.remove(QStringLiteral("rainChance"));
        hours.replace(i, hour);
    }
    forecast.insert(QStringLiteral("hours"), hours);
    return forecast;
}

// Home at night with only the fields every forecast has.
QJsonObject home()
{
    // No known place is called "Home", so dateFrom passes this one by and "fetched" stays 0.
    return QJsonObject{
        {"place", "Home"}, {"fahrenheit", false}, {"temp", -0.4},          {"feelsLike", -3.6},    {"code", 2},
        {"isDay", false},  {"summary", ""},       {"hours", QJsonArray()}, {"days", QJsonArray()}, {"fetched", 0}};
}

} // namespace

QList<QString> WeatherArea::places() const
{
    QList<QString> names;
    for (const QJsonObject &forecast : forecasts)
        names.append(forecast.value(QStringLiteral("place")).toString());
    return names;
}

void WeatherArea::dateFrom(const QDateTime &now)
{
    // Dating again is harmless, since every dated field is overwritten and none is added to.
    for (QJsonObject &forecast : forecasts)
        if (const std::optional<Place> place = placeNamed(forecast.value(QStringLiteral("place")).toString()))
            forecast = datedFrom(forecast, *place, now);
}

void WeatherArea::install(TestComputer &computer)
{
    // Without a fixture this is an empty object, which has no place name and so stays undated.
    const QJsonObject manchester = computer.fixture(QStringLiteral("weather.get")).value_or(QJsonValue()).toObject();
    // The order matters: a call's "place" is an index into this list. Forecasts set before install
    // are replaced.
    forecasts = {manchester, lisbon(manchester), home()};
    dateFrom(QDateTime::currentDateTime());
    computer.handle(QStringLiteral("weather.get"), [this](const Call &call) {
        // Counted down before the parameters are looked at, so any call uses up one refusal. With
        // 2, the third call is the first to get a forecast.
        if (gathering > 0) {
            --gathering;
            return Outcome::refusal(QStringLiteral("Still getting that forecast."), QStringLiteral("duplicate"));
        }
        if (forecasts.isEmpty())
            return Outcome::refusal(QStringLiteral("No places are set up."));
        // A missing or non-numeric place becomes -1, which falls back to the first forecast, as do
        // 1.5 and an index past the end. The range is checked before the cast, so the index given
        // to at() is valid.
        const double asked = call.params.value(QStringLiteral("place")).toDouble(-1);
        const bool known = asked >= 0 && asked < double(forecasts.size()) && std::trunc(asked) == asked;
        QJsonObject forecast = forecasts.at(known ? qsizetype(asked) : 0);
        // Put into the copy being answered, so the stored forecasts never hold a list of names
        // that could go stale.
        forecast.insert(QStringLiteral("places"), QJsonArray::fromStringList(places()));
        return Outcome::success(forecast);
    });
}

} // namespace peer
