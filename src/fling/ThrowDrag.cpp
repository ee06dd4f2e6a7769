/*
 * Turns finger positions into a lift for the stack and, on release, into a decision to throw or
 * not. moved() and released() both go through begins(), which holds back until the finger has gone
 * far enough and starts each drag with no samples.
 */
#include "fling/ThrowDrag.h"

#include <algorithm>
#include <cmath>

namespace fling {

double releaseSpeed(const QList<DragSample> &samples, double window)
{
    if (samples.isEmpty())
        return 0;
    const DragSample &last = samples.last();
    for (const DragSample &first : samples) {
        if (last.at - first.at > window)
            continue;
        const double span = last.at - first.at;
        // From -10 at 1.00 s to -50 at 1.08 s is -40 / 0.08 = -500, an upward speed.
        return span > 0 ? (last.dy - first.dy) / span : 0;
    }
    return 0;
}

bool ThrowDrag::begins(double dx, double dy)
{
    if (m_dragging)
        return true;
    if (std::hypot(dx, dy) < m_rules.startDistance)
        return false;
    m_dragging = true;
    m_samples.clear();
    return true;
}

std::optional<double> ThrowDrag::moved(double dx, double dy)
{
    if (!begins(dx, dy))
        return std::nullopt;
    m_samples.append({m_clock(), dy});
    // Only the last moves tell the release speed.
    while (m_samples.size() > 2 && m_samples.last().at - m_samples.first().at > speedWindow)
        m_samples.removeFirst();
    // Up is negative, so this limits only downward moves: with `lowest` 20, 35 becomes 20 and -80
    // stays.
    return std::min(dy, m_rules.lowest);
}

std::optional<bool> ThrowDrag::released(double dx, double dy)
{
    // A release can itself begin the drag; its single sample then gives speed 0, and distance
    // alone decides.
    if (!begins(dx, dy))
        return std::nullopt;
    m_dragging = false;
    m_samples.append({m_clock(), dy});
    const double speed = releaseSpeed(m_samples, speedWindow);
    m_samples.clear();
    return m_rules.throws(dy, speed);
}

void ThrowDrag::cancel()
{
    m_dragging = false;
    m_samples.clear();
}

} // namespace fling
