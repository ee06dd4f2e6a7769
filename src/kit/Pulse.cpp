#include "kit/Pulse.h"

#include <QEasingCurve>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

Pulse::Pulse(QObject *parent) : QObject(parent)
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &Pulse::show);
}

void Pulse::setTarget(const QQmlProperty &property)
{
    m_target = property;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = qobject_cast<QQuickItem *>(property.object());
    if (m_item) {
        connect(m_item, &QQuickItem::visibleChanged, this, &Pulse::runWhileShown);
        // The steps follow the item's size.
        connect(m_item, &QQuickItem::widthChanged, this, &Pulse::reschedule);
        connect(m_item, &QQuickItem::heightChanged, this, &Pulse::reschedule);
    }
    m_target.write(1.0);
    runWhileShown();
}

void Pulse::setLow(qreal low)
{
    if (low == m_low)
        return;
    m_low = low;
    emit lowChanged();
}

void Pulse::setPeriod(int period)
{
    period = std::max(period, 2);
    if (period == m_period)
        return;
    m_period = period;
    emit periodChanged();
}

qreal Pulse::curveAt(qint64 ms) const
{
    static const QEasingCurve inOut(QEasingCurve::InOutQuad);
    const int half = m_period / 2;
    const int into = int(ms % m_period);
    const qreal down = into < half ? qreal(into) / half : qreal(m_period - into) / (m_period - half);
    return 1 - (1 - m_low) * inOut.valueForProgress(down);
}

// As many even steps from 1 to `low` as keep each within a quarter of a screen pixel at the
// corners, which move the most when the item scales about its centre.
qreal Pulse::scaleAt(qint64 ms) const
{
    const qreal pixels = m_item && m_item->window() ? m_item->window()->effectiveDevicePixelRatio() : 1;
    const qreal corner = m_item ? pixels * std::hypot(m_item->width(), m_item->height()) / 2 : 0;
    const qreal depth = 1 - m_low;
    const int steps = std::max(1, int(std::ceil(std::abs(depth) * corner / 0.25)));
    const qreal share = depth == 0 ? 0 : (1 - curveAt(ms)) / depth; // 0 at the top, 1 at the bottom
    return 1 - std::round(share * steps) / steps * depth;
}

// The scale only falls from a pulse's start to its half and only rises from there to its end, so
// within each of those stretches the first time it differs from now is found by halving.
qint64 Pulse::nextChange(qint64 ms) const
{
    const qreal now = scaleAt(ms);
    const qint64 start = ms - ms % m_period;
    qint64 from = ms;
    for (const qint64 end : {start + m_period / 2, start + m_period, start + m_period + m_period / 2}) {
        if (end <= from)
            continue;
        if (scaleAt(end) == now) {
            from = end;
            continue;
        }
        qint64 same = from; // scaleAt(same) == now, scaleAt(end) != now
        qint64 differs = end;
        while (differs - same > 1) {
            const qint64 middle = same + (differs - same) / 2;
            (scaleAt(middle) == now ? same : differs) = middle;
        }
        return differs;
    }
    return ms + m_period; // a pulse of no depth never changes
}

// A hidden item's pulse costs nothing; it starts again from the top when the item shows.
void Pulse::runWhileShown()
{
    const bool shown = m_item && m_item->isVisible();
    if (shown && !m_wake.isActive()) {
        m_started.start();
        show();
    } else if (!shown) {
        m_wake.stop();
    }
}

void Pulse::reschedule()
{
    if (m_wake.isActive())
        show();
}

void Pulse::show()
{
    const qint64 ms = m_started.elapsed();
    m_target.write(scaleAt(ms));
    m_wake.start(int(nextChange(ms) - ms));
}
