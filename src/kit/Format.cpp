/*
 * Writes numbers, byte counts, pasted text and durations as short display strings, without regard
 * to the locale. The functions keep no state. Those in Number convert through int64(), which
 * refuses what a signed 64-bit integer cannot hold, so whole(), degrees() and clock() have a fixed
 * text to fall back on.
 */
#include "kit/Format.h"

#include <algorithm>
#include <array>
#include <cmath>

QString trimmed(double x)
{
    // The integer drops the point and the sign of a negative zero; the bound keeps the cast within
    // 64 bits.
    if (std::isfinite(x) && x == std::round(x) && std::fabs(x) < 1e12)
        return QString::number(static_cast<qint64>(x));
    return QString::asprintf("%.1f", x);
}

QString fileSize(qint64 bytes)
{
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    struct Unit
    {
        const char *name;
        int places;
    };
    static constexpr std::array<Unit, 5> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
    double value = double(bytes);
    for (size_t i = 0; i < units.size(); ++i) {
        value /= 1000;
        const double scale = std::pow(10.0, units[i].places);
        // Rounding comes before the unit is settled: 1,234,567 bytes give 1235 KB, which is too
        // large, then 1.2 MB.
        const double rounded = std::round(value * scale) / scale;
        // 999,999 bytes round to 1 MB, not 1000 KB.
        if (rounded < 1000 || i + 1 == units.size()) {
            QString number = QString::number(rounded, 'f', units[i].places);
            // Whole kilobytes have no point, and without this check 500 KB would lose its zeros.
            if (number.contains(u'.')) {
                while (number.endsWith(u'0'))
                    number.chop(1);
                if (number.endsWith(u'.'))
                    number.chop(1);
            }
            return number + u' ' + QLatin1String(units[i].name);
        }
    }
    return {};
}

QString oneLine(const QString &text)
{
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    };
    if (std::none_of(text.begin(), text.end(), isBreak))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c)) {
            line += c;
            continue;
        }
        // Skipping the LF makes the pair one space; LF followed by CR still gives two.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        line += u' ';
    }
    return line;
}

namespace Number {

std::optional<qint64> int64(double whole)
{
    // 2^63: the first double beyond a signed 64-bit integer; -2^63 itself still fits.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double that does not fit is undefined behaviour, so the tests come first.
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
    // 59.2 seconds become 60 and read "1:00".
    const std::optional<qint64> up = Number::int64(std::ceil(seconds));
    if (!up)
        return QStringLiteral("0:00");
    // Unclamped, -75 would put a minus sign in both parts, as "-1:-15".
    const qint64 whole = std::max<qint64>(*up, 0);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

} // namespace TimeText
