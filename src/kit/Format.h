#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A number's text: whole numbers below 1e12 in magnitude without a point, anything else with one
// digit after it ("%.1f").
QString trimmed(double x);

namespace Number {
// A whole number as a 64-bit integer; none when it is not finite, has a fraction or lies beyond
// 64 bits.
std::optional<qint64> int64(double whole);
// Rounded half away from zero; none for a value that is not a number, infinite or beyond 64 bits.
std::optional<qint64> rounded(double value);
// The rounded value as text, "–" when there is none. Never "-0": -0.4 reads "0".
QString whole(double value);
// The rounded value in degrees ("22°"), "–°" when there is none, never "-0°".
QString degrees(double value);
} // namespace Number

namespace TimeText {
// Seconds as "m:ss", rounded up, negatives as 0. Minutes are not limited to 59. A value that is
// not a number, infinite, or whose ceiling does not fit a 64-bit integer gives "0:00".
QString clock(double seconds);
} // namespace TimeText

// The text formats for QML.
class Format : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString trimmed(double x) const { return ::trimmed(x); }
    Q_INVOKABLE QString clock(double seconds) const { return TimeText::clock(seconds); }
};
