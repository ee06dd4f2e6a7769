/*
 * Turns the numbers of a forecast into the rows, tiles and short texts of the weather page. Work
 * on lists comes in two steps: hourRows() and dayRows() pair each record with what its text needs,
 * and label() and rain() make the text for one row later, when asked. hours() and days() run both
 * steps at once for the whole list. Values from the wire may be missing, infinite or huge, so each
 * conversion to a time or whole number can fail, and mostly ends in a dash.
 */
#include "weather/WeatherText.h"

#include "kit/DateText.h"
#include "kit/Format.h"
#include "weather/Wx.h"

#include <algorithm>
#include <cmath>

namespace WeatherText {

namespace {

const QString none = QStringLiteral("–");

// A percentage from 20 up ("35%"), else `otherwise`.
QString chance(const std::optional<qint64> &percent, const QString &otherwise)
{
    return percent && *percent >= 20 ? QString::number(*percent) + u'%' : otherwise;
}

// A time from the wire, or none when it is not finite or lies beyond what a date holds.
std::optional<QDateTime> momentOf(double seconds)
{
    constexpr double limit = 1e11; // about 3,000 years either side of 1970
    // NaN needs its own test, as it is never greater than the limit. Within the limit the
    // milliseconds reach at most 1e14, which fits 64 bits.
    if (!std::isfinite(seconds) || std::abs(seconds) > limit)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000))).toLocalTime();
}

QString uvNote(double uv)
{
    // Without this, NaN would fail each comparison below and come out as "Extreme".
    if (!std::isfinite(uv))
        return {};
    // The bounds take the value before rounding: 2.9 is still "Low", though the tile shows it
    // rounded.
    if (uv < 3)
        return QStringLiteral("Low");
    if (uv < 6)
        return QStringLiteral("Moderate");
    if (uv < 8)
        return QStringLiteral("High");
    if (uv < 11)
        return QStringLiteral("Very high");
    return QStringLiteral("Extreme");
}

// The rounded value followed by `unit`; a bare dash when it has none.
QString roundedWith(const std::optional<double> &value, const QString &unit)
{
    if (!value || !Number::rounded(*value))
        return none;
    return Number::whole(*value) + unit;
}

// Cut towards zero: 999.9 m reads "999 m", 15,500 m "15 km".
QString visibility(const std::optional<double> &metres)
{
    if (!metres)
        return none;
    // The unit is chosen before the cut, so 999.9 stays in metres and is not first rounded up to 1
    // km.
    const bool far = *metres >= 1000;
    const std::optional<qint64> cut = Number::int64(std::trunc(far ? *metres / 1000 : *metres));
    if (!cut)
        return none;
    return QString::number(*cut) + (far ? QStringLiteral(" km") : QStringLiteral(" m"));
}

QString clockTime(const std::optional<double> &seconds, const QLocale &locale)
{
    // A missing time and one that momentOf() rejects both end as the dash.
    const std::optional<QDateTime> moment = seconds ? momentOf(*seconds) : std::nullopt;
    return moment ? DateText::shortTime(moment->time(), locale) : none;
}

// To one place, bounded as the other tiles' numbers are: tenths beyond 64 bits have no text (a
// 1e308 would be written out in 309 digits), and a drizzle rounded to nothing is never "-0.0".
QString rainAmount(const std::optional<double> &millimetres)
{
    const std::optional<qint64> tenths = millimetres ? Number::rounded(*millimetres * 10) : std::nullopt;
    if (!tenths)
        return none;
    // 2.34 mm gives 23 tenths, split into 2 and 3 for "2.3 mm".
    const qint64 whole = *tenths / 10;
    const qint64 tenth = *tenths % 10;
    // The sign comes from the tenths, because the whole part loses it: -5 tenths have a whole part
    // of 0 but must read "-0.5 mm".
    const QString sign = *tenths < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(std::abs(whole)) + u'.' + QString::number(std::abs(tenth)) + QStringLiteral(" mm");
}

} // namespace

Bar bar(double from, double to, double width)
{
    // A start that is not finite puts the bar at the beginning of the track. With shares 0.25 and
    // 0.75 in a width of 200, the offset is 50 and the extent 150 - 50 = 100; an extent of 2 would
    // be raised to 6.
    const double offset = std::isfinite(from) ? from * width : 0.0;
    const double extent = to * width - offset;
    // An extent that is not a finite number keeps the least width too.
    return {offset, std::isfinite(extent) ? std::max(extent, 6.0) : 6.0};
}

QList<HourRow> hourRows(const ForecastDTO &forecast, const QLocale &locale)
{
    QList<HourRow> rows;
    rows.reserve(forecast.hours.size());
    // The list is still empty when the first row is built, which marks that hour as first by its
    // position, not by the clock.
    for (const ForecastHourDTO &hour : forecast.hours)
        rows.append({hour, rows.isEmpty(), locale});
    return rows;
}

QString label(const HourRow &row)
{
    // The first hour needs no valid time, since its label never reads it.
    if (row.first)
        return QStringLiteral("Now");
    const std::optional<QDateTime> moment = momentOf(row.hour.time);
    return moment ? DateText::moment(*moment, u"j", row.locale) : none;
}

QString rain(const HourRow &row)
{
    return chance(row.hour.rainChance, QStringLiteral(" "));
}

QList<Hour> hours(const ForecastDTO &forecast, const QLocale &locale)
{
    QList<Hour> cells;
    // Goes through the same rows and text functions as the lazily made cells, so both ways give
    // the same texts.
    for (const HourRow &row : hourRows(forecast, locale)) {
        const ForecastHourDTO &hour = row.hour;
        cells.append({hour.time, label(row), Wx::symbol(hour.code, hour.isDay), Wx::t(hour.temp), rain(row)});
    }
    return cells;
}

QList<DayRow> dayRows(const ForecastDTO &forecast, const QLocale &locale)
{
    // These two values remain only when there are no days, and then no row uses them.
    double lo = 0;
    double hi = 1;
    if (!forecast.days.isEmpty()) {
        lo = forecast.days.first().low;
        hi = forecast.days.first().high;
        for (const ForecastDayDTO &day : forecast.days) {
            lo = std::min(lo, day.low);
            hi = std::max(hi, day.high);
        }
    }
    // Worked in halves, which gives the very same shares, so that the span of the highest and the
    // lowest value a number holds does not overflow.
    const double halfSpan = std::max(hi / 2 - lo / 2, 0.5);
    // If the days span 10 to 20, a low of 12 gives (6 - 5) / 5 = 0.2 and a high of 18 gives 0.8. A
    // low that is NaN gives a NaN share, which bar() draws from the start of the track.
    const auto share = [&](double value) { return (value / 2 - lo / 2) / halfSpan; };
    QList<DayRow> rows;
    rows.reserve(forecast.days.size());
    for (const ForecastDayDTO &day : forecast.days)
        rows.append({day, rows.isEmpty(), share(day.low), share(day.high), locale});
    return rows;
}

QString label(const DayRow &row)
{
    // "Today" goes by the row's place at the head of the list; its date is not compared with the
    // device's.
    if (row.today)
        return QStringLiteral("Today");
    const std::optional<QDateTime> moment = momentOf(row.day.time);
    return moment ? DateText::day(moment->date(), u"EEE", row.locale) : none;
}

QString rain(const DayRow &row)
{
    return chance(row.day.rainChance, QString());
}

QList<Day> days(const ForecastDTO &forecast, const QLocale &locale)
{
    QList<Day> rows;
    for (const DayRow &row : dayRows(forecast, locale)) {
        const ForecastDayDTO &day = row.day;
        rows.append({day.time, row.today, label(row), Wx::symbol(day.code, true), rain(row), Wx::t(day.low),
                     Wx::t(day.high), row.from, row.to});
    }
    return rows;
}

QList<Tile> tiles(const ForecastDTO &forecast, const QLocale &locale)
{
    // With no days an empty record stands in, so the tiles below need no case of their own: what
    // it leaves unset reads as a dash or an empty note.
    const ForecastDayDTO first = forecast.days.isEmpty() ? ForecastDayDTO{} : forecast.days.first();
    const auto number = [](const std::optional<qint64> &value, const QString &unit) {
        return value ? QString::number(*value) + unit : none;
    };
    // WeatherScreenModel uses the title as the key of each tile, so the titles must stay distinct.
    return {
        {QStringLiteral("UV index"), QStringLiteral("sun.max"), roundedWith(forecast.uv, QString()),
         forecast.uv ? uvNote(*forecast.uv) : QString()},
        {QStringLiteral("Air quality"), QStringLiteral("aqi.medium"), number(forecast.airQuality, QString()),
         forecast.airText.value_or(QString())},
        {QStringLiteral("Wind"), QStringLiteral("wind"), roundedWith(forecast.wind, QStringLiteral(" km/h")),
         forecast.gusts ? QStringLiteral("Gusts ") + Number::whole(*forecast.gusts) : QString()},
        {QStringLiteral("Humidity"), QStringLiteral("humidity"), number(forecast.humidity, QStringLiteral("%")),
         forecast.dewPoint ? QStringLiteral("Dew point ") + Wx::t(*forecast.dewPoint) : QString()},
        {QStringLiteral("Rain today"), QStringLiteral("drop"), rainAmount(first.rain),
         first.rainChance ? QString::number(*first.rainChance) + QStringLiteral("% chance") : QString()},
        {QStringLiteral("Visibility"), QStringLiteral("eye"), visibility(forecast.visibility), QString()},
        {QStringLiteral("Sunrise"), QStringLiteral("sunrise"), clockTime(first.sunrise, locale), QString()},
        {QStringLiteral("Sunset"), QStringLiteral("sunset"), clockTime(first.sunset, locale), QString()},
    };
}

QString highLow(const ForecastDTO &forecast)
{
    // The first day counts as today, as in dayRows(); without days there is no text at all, not a
    // pair of dashes.
    if (forecast.days.isEmpty())
        return {};
    const ForecastDayDTO &today = forecast.days.first();
    return QStringLiteral("H ") + Wx::t(today.high) + QStringLiteral("  L ") + Wx::t(today.low);
}

} // namespace WeatherText
