#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A number's text: whole numbers below 1e12 in magnitude without a point, anything else with one
// digit after it ("%.1f").
QString trimmed(double x);

// A byte count as a file size in decimal units, trailing zeros dropped: "999 bytes", "1 KB",
// "1.5 MB", "2 MB", "1.23 GB" (whole kilobytes, megabytes to one place, larger units to two). The
// one way the program writes a size; QLocale::formattedDataSize would write "2.0 MB" or "11.2 kB".
QString fileSize(qint64 bytes);

// The text as one line: each line break (a CR LF pair, CR, LF, a line or paragraph separator,
// NEL, a vertical tab or a form feed) becomes one space. What a one-line field takes from a paste.
QString oneLine(const QString &text);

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
    Q_INVOKABLE QString fileSize(qint64 bytes) const { return ::fileSize(bytes); }
    Q_INVOKABLE QString oneLine(const QString &text) const { return ::oneLine(text); }
};
