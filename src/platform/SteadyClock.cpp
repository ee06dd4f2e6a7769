/*
 * Counts seconds from the first call, which starts the timer and so returns nearly 0.
 */
#include "platform/SteadyClock.h"

#include <QElapsedTimer>

namespace platform {

double steadySeconds()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace platform
