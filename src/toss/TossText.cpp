/*
 * Writes a byte count as short text in decimal units, dividing by 1000 until the rounded value
 * falls below 1000.
 */
#include "TossText.h"

#include <array>
#include <cmath>

namespace toss {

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
        const double rounded = std::round(value * scale) / scale;
        // 999,999 bytes round to 1 MB, not 1000 KB.
        if (rounded < 1000 || i + 1 == units.size()) {
            QString number = QString::number(rounded, 'f', units[i].places);
            // Only a fraction loses its zeros: 2,000,000 bytes give "2.0", then "2 MB", while
            // 120,000 must stay "120 KB" and not become "12 KB".
            if (number.contains(u'.')) {
                while (number.endsWith(u'0'))
                    number.chop(1);
                if (number.endsWith(u'.'))
                    number.chop(1);
            }
            return number + u' ' + QLatin1String(units[i].name);
        }
    }
    // Not reached: the last unit accepts a value of any size.
    return {};
}

} // namespace toss
