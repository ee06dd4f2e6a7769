/*
 * Turns a numeric weather code into what the page shows, through three separate lookups that share
 * only the range helper, and formats temperatures. Each lookup runs top down, returns at the first
 * match and ends in a default, so an unknown code still gets a symbol, a text and colours. The
 * groupings differ between the lookups, so a new code has to be placed in each one on its own.
 */
#include "weather/Wx.h"

#include "kit/Format.h"

namespace Wx {

namespace {

bool within(qint64 code, qint64 first, qint64 last)
{
    // Both ends count: 57 is within 51 to 57, 58 is not.
    return code >= first && code <= last;
}

QColor rgb(double red, double green, double blue)
{
    // Channels are shares from 0 to 1, not bytes.
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace

QString symbol(qint64 code, bool day)
{
    if (code == 0)
        return day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill");
    if (code == 1 || code == 2)
        return day ? QStringLiteral("cloud.sun.fill") : QStringLiteral("cloud.moon.fill");
    if (code == 45 || code == 48)
        return QStringLiteral("cloud.fog.fill");
    if (within(code, 51, 57))
        return QStringLiteral("cloud.drizzle.fill");
    if (within(code, 61, 67))
        return QStringLiteral("cloud.rain.fill");
    // 85 and 86 lie past the showers at 80 to 82, so they are named singly.
    if (within(code, 71, 77) || code == 85 || code == 86)
        return QStringLiteral("cloud.snow.fill");
    if (within(code, 80, 82))
        return QStringLiteral("cloud.heavyrain.fill");
    if (within(code, 95, 99))
        return QStringLiteral("cloud.bolt.rain.fill");
    return QStringLiteral("cloud.fill"); // 3 and every code not listed
}

QString text(qint64 code)
{
    // The switch returns before the ranges below are tried, so 61 reads "Rain" while 66 falls
    // through to "Heavy rain".
    switch (code) {
    case 0:
        return QStringLiteral("Clear");
    case 1:
        return QStringLiteral("Mostly clear");
    case 2:
        return QStringLiteral("Partly cloudy");
    case 3:
        return QStringLiteral("Overcast");
    case 45:
    case 48:
        return QStringLiteral("Fog");
    case 61:
    case 63:
        return QStringLiteral("Rain");
    case 85:
    case 86:
        return QStringLiteral("Snow showers");
    default:
        break;
    }
    if (within(code, 51, 57))
        return QStringLiteral("Drizzle");
    if (within(code, 65, 67))
        return QStringLiteral("Heavy rain");
    if (within(code, 71, 77))
        return QStringLiteral("Snow");
    if (within(code, 80, 82))
        return QStringLiteral("Showers");
    if (within(code, 95, 99))
        return QStringLiteral("Thunderstorm");
    return QStringLiteral("Cloudy"); // 62 and 64 among them
}

std::array<QColor, 2> colors(qint64 code, bool day)
{
    // Night is settled before the code is looked at: 0 and 95 get the same pair.
    if (!day)
        return {rgb(0.10, 0.15, 0.29), rgb(0.22, 0.24, 0.47)};
    // Code 1 goes with the clear sky here, while symbol() groups it with 2.
    if (code == 0 || code == 1)
        return {rgb(0.16, 0.47, 0.84), rgb(0.36, 0.69, 0.94)};
    if (code == 2 || code == 3 || code == 45 || code == 48)
        return {rgb(0.37, 0.43, 0.51), rgb(0.56, 0.61, 0.68)};
    if (within(code, 95, 99))
        return {rgb(0.23, 0.21, 0.31), rgb(0.37, 0.35, 0.47)};
    return {rgb(0.25, 0.38, 0.54), rgb(0.43, 0.55, 0.70)};
}

QString t(double temperature)
{
    // A bare dash rather than the kit's "–°": a degree sign on no number reads as a reading.
    return Number::rounded(temperature) ? Number::degrees(temperature) : QStringLiteral("–");
}

} // namespace Wx
