#include "kit/Format.h"

#include <cmath>

QString trimmed(double x)
{
    if (std::isfinite(x) && x == std::round(x) && std::fabs(x) < 1e12)
        return QString::number(static_cast<qint64>(x));
    return QString::asprintf("%.1f", x);
}

namespace TimeText {

QString clock(double seconds)
{
    // 2^63: the first value whose ceiling no longer fits a signed 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    const double up = std::ceil(seconds);
    if (!std::isfinite(up) || up >= limit)
        return QStringLiteral("0:00");
    const qint64 whole = up < 0 ? 0 : static_cast<qint64>(up);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

} // namespace TimeText
