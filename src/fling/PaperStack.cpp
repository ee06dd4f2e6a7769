/*
 * Records a stack's next lift, flight and motion, emitting each signal only when a value behind it
 * changed.
 */
#include "PaperStack.h"

#include <utility>

namespace fling {

void PaperStack::move(Motion motion, qreal lift, bool flying)
{
    if (std::exchange(m_motion, motion) != motion)
        emit motionChanged();
    if (m_lift == lift && m_flying == flying)
        return;
    m_lift = lift;
    m_flying = flying;
    emit stackChanged();
}

} // namespace fling
