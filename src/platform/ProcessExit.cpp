/*
 * Polls a process from a coroutine every 5 ms; its state is tested before the clock, so an ended
 * process gives true even at limit zero.
 */
#include "ProcessExit.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QProcess>

namespace platform {

QCoro::Task<bool> waitForExit(QProcess *process, std::chrono::milliseconds limit)
{
    QElapsedTimer waited;
    waited.start();
    while (process->state() != QProcess::NotRunning) {
        if (waited.elapsed() >= limit.count())
            co_return false;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }
    co_return true;
}

} // namespace platform
