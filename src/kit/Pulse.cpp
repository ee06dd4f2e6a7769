#include "kit/Pulse.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

Pulse::Pulse(QObject *parent) : QObject(parent), m_clock(*this)
{
    m_clock.setLoopCount(-1);
}

void Pulse::setTarget(const QQmlProperty &property)
{
    m_target = property;
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = qobject_cast<QQuickItem *>(property.object());
    if (m_item)
        connect(m_item, &QQuickItem::visibleChanged, this, &Pulse::runWhileShown);
    m_shown = 1;
    m_target.write(m_shown);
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
    if (period == m_clock.period)
        return;
    m_clock.period = period;
    emit periodChanged();
}

qreal Pulse::curveAt(int ms) const
{
    const int half = m_clock.period / 2;
    const int into = ms % m_clock.period;
    const qreal down = into < half ? qreal(into) / half : qreal(m_clock.period - into) / (m_clock.period - half);
    static const QEasingCurve inOut(QEasingCurve::InOutQuad);
    return 1 - (1 - m_low) * inOut.valueForProgress(down);
}

// A hidden item's pulse costs nothing; it takes up again when the item shows.
void Pulse::runWhileShown()
{
    const bool shown = m_item && m_item->isVisible();
    if (shown && m_clock.state() != QAbstractAnimation::Running)
        m_clock.start();
    else if (!shown)
        m_clock.stop();
}

void Pulse::show(int ms)
{
    // The scale is held to as many even steps from 1 to `low` as keep each within a quarter pixel
    // at the corners, which move the most when the item scales about its centre.
    const qreal corner = m_item ? std::hypot(m_item->width(), m_item->height()) / 2 : 0;
    const qreal depth = 1 - m_low;
    const int steps = std::max(1, int(std::ceil(std::abs(depth) * corner / 0.25)));
    const qreal share = depth == 0 ? 0 : (1 - curveAt(ms)) / depth; // 0 at the top, 1 at the bottom
    const qreal scale = 1 - std::round(share * steps) / steps * depth;
    if (scale == m_shown)
        return;
    m_shown = scale;
    m_target.write(scale);
}
