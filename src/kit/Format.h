#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A number's text: whole numbers below 1e12 in magnitude without a point, anything else with one
// digit after it ("%.1f").
QString trimmed(double x);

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
