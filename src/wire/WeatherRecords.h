#pragma once

#include "wire/Record.h"

// Weather codes are WMO weather interpretation codes; temperatures are in the unit that
// ForecastDTO::fahrenheit names.

struct ForecastHourDTO : wire::HashableRecord<ForecastHourDTO>
{
    double time = 0; // start of the hour, seconds since 1970
    double temp = 0;
    qint64 code = 0;
    bool isDay = false;
    std::optional<qint64> rainChance; // percent

    static constexpr auto fields()
    {
        return std::tuple{wire::field("time", &ForecastHourDTO::time), wire::field("temp", &ForecastHourDTO::temp),
                          wire::field("code", &ForecastHourDTO::code), wire::field("isDay", &ForecastHourDTO::isDay),
                          wire::field("rainChance", &ForecastHourDTO::rainChance)};
    }
};

struct ForecastDayDTO : wire::HashableRecord<ForecastDayDTO>
{
    double time = 0; // the day, seconds since 1970
    qint64 code = 0;
    double high = 0;
    double low = 0;
    std::optional<qint64> rainChance; // percent
    std::optional<double> rain; // millimetres
    std::optional<double> uv;
    std::optional<double> wind;
    std::optional<double> sunrise; // seconds since 1970
    std::optional<double> sunset;
    std::optional<double> feelsHigh;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("time", &ForecastDayDTO::time),
                          wire::field("code", &ForecastDayDTO::code),
                          wire::field("high", &ForecastDayDTO::high),
                          wire::field("low", &ForecastDayDTO::low),
                          wire::field("rainChance", &ForecastDayDTO::rainChance),
                          wire::field("rain", &ForecastDayDTO::rain),
                          wire::field("uv", &ForecastDayDTO::uv),
                          wire::field("wind", &ForecastDayDTO::wind),
                          wire::field("sunrise", &ForecastDayDTO::sunrise),
                          wire::field("sunset", &ForecastDayDTO::sunset),
                          wire::field("feelsHigh", &ForecastDayDTO::feelsHigh)};
    }
};

// One place's conditions and outlook ("weather.get").
struct ForecastDTO : wire::Record<ForecastDTO>
{
    QString place;
    QList<QString> places; // "weather.get" names a place by its position here
    bool fahrenheit = false;
    double temp = 0;
    double feelsLike = 0;
    qint64 code = 0;
    bool isDay = false;
    QString summary;
    std::optional<qint64> humidity; // percent
    std::optional<double> wind; // km/h whatever the temperature unit
    std::optional<double> windDirection;
    std::optional<double> gusts;
    std::optional<double> pressure;
    std::optional<double> uv;
    std::optional<double> visibility; // metres
    std::optional<double> dewPoint;
    std::optional<qint64> cloud;
    std::optional<QString> rainSoon;
    std::optional<qint64> airQuality;
    std::optional<QString> airText;
    QList<ForecastHourDTO> hours; // from the current hour on
    QList<ForecastDayDTO> days; // today first
    std::optional<double> yesterdayHigh;
    std::optional<double> yesterdayFeelsHigh;
    double fetched = 0;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("place", &ForecastDTO::place),
                          wire::field("places", &ForecastDTO::places),
                          wire::field("fahrenheit", &ForecastDTO::fahrenheit),
                          wire::field("temp", &ForecastDTO::temp),
                          wire::field("feelsLike", &ForecastDTO::feelsLike),
                          wire::field("code", &ForecastDTO::code),
                          wire::field("isDay", &ForecastDTO::isDay),
                          wire::field("summary", &ForecastDTO::summary),
                          wire::field("humidity", &ForecastDTO::humidity),
                          wire::field("wind", &ForecastDTO::wind),
                          wire::field("windDirection", &ForecastDTO::windDirection),
                          wire::field("gusts", &ForecastDTO::gusts),
                          wire::field("pressure", &ForecastDTO::pressure),
                          wire::field("uv", &ForecastDTO::uv),
                          wire::field("visibility", &ForecastDTO::visibility),
                          wire::field("dewPoint", &ForecastDTO::dewPoint),
                          wire::field("cloud", &ForecastDTO::cloud),
                          wire::field("rainSoon", &ForecastDTO::rainSoon),
                          wire::field("airQuality", &ForecastDTO::airQuality),
                          wire::field("airText", &ForecastDTO::airText),
                          wire::field("hours", &ForecastDTO::hours),
                          wire::field("days", &ForecastDTO::days),
                          wire::field("yesterdayHigh", &ForecastDTO::yesterdayHigh),
                          wire::field("yesterdayFeelsHigh", &ForecastDTO::yesterdayFeelsHigh),
                          wire::field("fetched", &ForecastDTO::fetched)};
    }
};
