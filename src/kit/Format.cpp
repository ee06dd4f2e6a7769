#include "kit/Format.h"

#include <algorithm>
#include <cmath>

QString trimmed(double x)
{
    if (std::isfinite(x) && x == std::round(x) && std::fabs(x) < 1e12)
        return QString::number(static_cast<qint64>(x));
    return QString::asprintf("%.1f", x);
}

namespace Number {

std::optional<qint64> int64(double whole)
{
    // 2^63: the first double beyond a signed 64-bit integer; -2^63 itself still fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(whole) || std::trunc(whole) != whole || whole >= limit || whole < -limit)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<qint64> rounded(double value)
{
    return int64(std::round(value)); // halves away from zero
}

QString whole(double value)
{
    const std::optional<qint64> number = rounded(value);
    return number ? QString::number(*number) : QStringLiteral("–");
}

QString degrees(double value)
{
    return whole(value) + QStringLiteral("°");
}

} // namespace Number

namespace TimeText {

QString clock(double seconds)
{
    const std::optional<qint64> up = Number::int64(std::ceil(seconds));
    if (!up)
        return QStringLiteral("0:00");
    const qint64 whole = std::max<qint64>(*up, 0);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

} // namespace TimeText
