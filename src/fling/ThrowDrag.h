#pragma once

#include <QList>

namespace toss {

// One move of the drag that throws a paper stack: when (seconds on a steady clock) and its
// vertical translation.
struct DragSample
{
    double at;
    double dy;
};

// The vertical speed of a drag as it is let go, per second: the translation covered over the
// last `window` seconds of `samples` (in the order they came, the release last); 0 when they
// span no time.
double releaseSpeed(const QList<DragSample> &samples, double window);

} // namespace toss
