#include "TossDrag.h"

namespace toss {

double releaseSpeed(const QList<DragSample> &samples, double window)
{
    if (samples.isEmpty())
        return 0;
    const DragSample &last = samples.last();
    for (const DragSample &first : samples) {
        if (last.at - first.at > window)
            continue;
        const double span = last.at - first.at;
        return span > 0 ? (last.dy - first.dy) / span : 0;
    }
    return 0;
}

} // namespace toss
