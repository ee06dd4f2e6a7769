/*
 * Adds up hours per night from time spans that may overlap. hoursByNight() joins them with
 * merged() first, so time covered twice counts once, then groups them by day key.
 */
#include "sensors/SleepMath.h"

#include <algorithm>
#include <cmath>

QString LinkDay::key(const QDateTime &instant, const QTimeZone &zone)
{
    const QDate day = instant.toTimeZone(zone).date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QList<SleepMath::Span> SleepMath::merged(QList<Span> spans)
{
    spans.removeIf([](const Span &span) { return !(span.end > span.start); });
    // Sorted by start, each span needs comparing only with the last joined one: 22:00-02:00 and
    // 01:00-06:00 become 22:00-06:00.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.start < b.start; });
    QList<Span> joined;
    for (const Span &span : spans) {
        if (!joined.isEmpty() && span.start <= joined.last().end)
            joined.last().end = std::max(joined.last().end, span.end);
        else
            joined.append(span);
    }
    return joined;
}

QMap<QString, double> SleepMath::hoursByNight(const QList<Span> &spans, const QTimeZone &zone)
{
    constexpr qint64 nightShift = 6 * 3600;
    QMap<QString, double> totals;
    // The whole span counts for the day its end falls on after adding six hours: an end at 07:00
    // stays on that day, one at 23:00 moves to the next.
    for (const Span &span : merged(spans))
        totals[LinkDay::key(span.end.addSecs(nightShift), zone)] += double(span.start.msecsTo(span.end)) / 3600e3;
    QMap<QString, double> nights;
    for (auto night = totals.cbegin(); night != totals.cend(); ++night) {
        // Written so that a total that is not a number fails it too.
        if (night.value() >= 0.25 && night.value() <= 20)
            nights.insert(night.key(), std::round(night.value() * 10) / 10);
    }
    return nights;
}
