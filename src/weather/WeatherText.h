#pragma once

#include "wire/WeatherRecords.h"

#include <QList>
#include <QLocale>
#include <QString>

// The weather page's texts below the advice card, worked out from the forecast alone. Times are
// shown in the phone's zone and the given locale.
namespace WeatherText {

// One cell of the hourly strip.
struct Hour
{
    double time = 0;
    QString label; // "Now" for the first, else the hour ("3 PM", "15")
    QString symbol;
    QString temp;
    QString rain; // "35%" from 20 up, else a single blank
};

// One row of the daily list; the range bar runs from `from` to `to`, shares of the width
// between the lowest low and the highest high of all days.
struct Day
{
    double time = 0;
    bool today = false;
    QString label; // "Today" for the first, else the abbreviated weekday
    QString symbol;
    QString rain; // "35%" from 20 up, else empty
    QString low;
    QString high;
    double from = 0;
    double to = 0;
};

// One detail tile.
struct Tile
{
    QString title;
    QString symbol;
    QString value; // "–" when missing
    QString note;  // empty when missing
};

// Where a range bar's capsule starts and how wide it is, in a track of `width`.
struct Bar
{
    double offset = 0;
    double width = 0;
};

// A capsule over the shares `from` to `to` of `width`, never narrower than 6.
Bar bar(double from, double to, double width);

QList<Hour> hours(const ForecastDTO &forecast, const QLocale &locale);
QList<Day> days(const ForecastDTO &forecast, const QLocale &locale);

// The same cells and rows as they are listed: what each one's texts are made from, the texts
// made only when a cell or a row on screen asks for them (a time's text in the phone's zone costs
// a look at the zone each). Listing costs a copy of each hour or day; the days' shares are worked
// out here, as they take every day.
struct HourRow
{
    ForecastHourDTO hour;
    bool first = false;
    QLocale locale;

    friend bool operator==(const HourRow &, const HourRow &) = default;
};

struct DayRow
{
    ForecastDayDTO day;
    bool today = false;
    double from = 0;
    double to = 0;
    QLocale locale;

    friend bool operator==(const DayRow &, const DayRow &) = default;
};

QList<HourRow> hourRows(const ForecastDTO &forecast, const QLocale &locale);
QList<DayRow> dayRows(const ForecastDTO &forecast, const QLocale &locale);
// The texts of Hour and Day, of one cell or row.
QString label(const HourRow &row);
QString rain(const HourRow &row);
QString label(const DayRow &row);
QString rain(const DayRow &row);
// The eight tiles, in their order.
QList<Tile> tiles(const ForecastDTO &forecast, const QLocale &locale);

// The hero card's high and low of today ("H 14°  L 6°"); empty without days.
QString highLow(const ForecastDTO &forecast);

} // namespace WeatherText
