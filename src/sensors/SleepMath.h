#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>

// The day keys of the maps "health.push" sends: "2025-03-09" for the 9th of March 2025, read in
// the given time zone. Steps and sleep are keyed alike, so the computer sees one way of naming days.
namespace LinkDay {

QString key(const QDateTime &instant, const QTimeZone &zone);

} // namespace LinkDay

// Asleep spans of the health store, which overlap and touch, as hours of sleep per night.
namespace SleepMath {

struct Span
{
    QDateTime start;
    QDateTime end;

    bool operator==(const Span &) const = default;
};

// The spans of positive length, sorted by start, with overlapping and touching ones joined.
QList<Span> merged(QList<Span> spans);

// Hours of sleep by the key of the night each merged span ends in: the day of its end plus six
// hours, so an evening nap counts towards the next night. Totals from 0.25 to 20 hours, both
// included, to one decimal (halves away from zero); others are left out.
QMap<QString, double> hoursByNight(const QList<Span> &spans, const QTimeZone &zone);

} // namespace SleepMath
