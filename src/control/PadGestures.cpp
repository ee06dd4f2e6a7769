/*
 * Tells taps, drags, scrolls and pointer movement apart from the list of fingers on the pad. A
 * sequence runs from the first finger landing to the last one lifting, and m_maxFingers, zero
 * between sequences, decides what it may become. The path length gathered in moved() rules out
 * both the tap and the hold once it reaches the slop.
 */
#include "control/PadGestures.h"

#include "platform/Haptics.h"

#include <cmath>

void PadGestures::began(Time now, const QList<PadTouch> &active)
{
    const int n = int(active.size());
    if (m_maxFingers == 0) {
        m_startTime = now;
        m_travelled = 0;
    }
    remember(active);
    m_maxFingers = std::max(m_maxFingers, n);
    if (m_report)
        m_report(n);
    m_timer.cancel();
    if (n == 1)
        m_timer.start(holdDelay);
}

void PadGestures::moved(const QList<PadTouch> &active)
{
    const int n = int(active.size());
    if (n == 0)
        return;
    QPointF sum;
    // A finger without a remembered position counts as not having moved, so a new landing causes
    // no jump.
    for (const PadTouch &touch : active)
        sum += touch.at - m_last.value(touch.id, touch.at);
    remember(active);
    const double ax = sum.x() / n, ay = sum.y() / n;
    m_travelled += std::abs(ax) + std::abs(ay);
    if (m_travelled > slop)
        m_timer.cancel();
    if (!m_input)
        return;
    // After a two-finger scroll, the finger left behind sends nothing, so lifting unevenly does
    // not jerk the pointer. A drag keeps moving whatever the finger count.
    if (n >= 2 && !m_dragging)
        m_input->scroll(ax, ay);
    else if (m_maxFingers == 1 || m_dragging)
        m_input->move(ax, ay);
}

void PadGestures::finished(Time now, const QList<PadTouch> &active)
{
    const int n = int(active.size());
    remember(active);
    if (m_report)
        m_report(n);
    if (n > 0)
        return;
    m_timer.cancel();
    if (m_dragging) {
        m_dragging = false;
        if (m_input)
            m_input->hold(false);
    } else if (now - m_startTime < tapTime && m_travelled < slop) {
        if (m_maxFingers < 2) {
            // One-finger taps ending at 1000 ms and 1300 ms send counts 1 and 2.
            const int count = m_lastTap && now - *m_lastTap < doubleTapWindow ? 2 : 1;
            if (m_input)
                m_input->click(QStringLiteral("left"), count);
            m_lastTap = now;
        } else if (m_input) {
            m_input->click(QStringLiteral("right"), 1);
        }
        platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    }
    m_maxFingers = 0;
}

void PadGestures::holdFired()
{
    if (m_travelled >= slop || m_maxFingers != 1)
        return;
    m_dragging = true;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Medium);
    if (m_input)
        m_input->hold(true);
}

void PadGestures::abandon()
{
    m_timer.cancel();
    if (m_dragging && m_input)
        m_input->hold(false);
    m_dragging = false;
    m_maxFingers = 0;
    m_last.clear();
}

void PadGestures::remember(const QList<PadTouch> &active)
{
    QHash<int, QPointF> positions;
    for (const PadTouch &touch : active)
        positions.insert(touch.id, touch.at);
    m_last = std::move(positions);
}
