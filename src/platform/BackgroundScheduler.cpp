/*
 * Runs registered tasks after a delay, with one single-shot timer per task. A request stores a due
 * time on the steady clock and arms the timer. When it fires, wake() checks the clock again and
 * either launches the task or waits out the rest.
 */
#include "platform/BackgroundScheduler.h"

#include "platform/SteadyClock.h"

#include <cmath>

namespace platform {

TimerBackgroundScheduler::TimerBackgroundScheduler(QObject *parent) : TimerBackgroundScheduler(steadySeconds, parent) {}

TimerBackgroundScheduler::TimerBackgroundScheduler(SteadyClock clock, QObject *parent)
    : QObject(parent), m_clock(std::move(clock))
{
}

void TimerBackgroundScheduler::registerTask(QString identifier, std::function<void()> launch)
{
    if (m_tasks.contains(identifier))
        return;
    Task &task = m_tasks[identifier];
    task.launch = std::move(launch);
    task.timer = std::make_unique<QTimer>();
    task.timer->setSingleShot(true);
    task.timer->setTimerType(Qt::PreciseTimer);
    connect(task.timer.get(), &QTimer::timeout, this, [this, identifier] { wake(identifier); });
}

void TimerBackgroundScheduler::submit(QString identifier, std::chrono::milliseconds notBefore)
{
    const auto found = m_tasks.find(identifier);
    if (found == m_tasks.end())
        return;
    // A negative delay counts as zero; 1500 ms asked for at clock 10.0 is due at 11.5. Overwriting
    // the due time drops the request that was waiting.
    found->second.due = m_clock() + std::max<double>(0, double(notBefore.count()) / 1000);
    arm(found->second);
}

void TimerBackgroundScheduler::arm(Task &task)
{
    // Rounded up: a timer never comes back before the time it was given.
    const double left = std::max(0.0, task.due - m_clock());
    // Starting a running timer restarts it, so one wait is left per task.
    task.timer->start(std::chrono::milliseconds(qint64(std::ceil(left * 1000))));
}

void TimerBackgroundScheduler::wake(const QString &identifier)
{
    Task &task = m_tasks.at(identifier);
    if (m_clock() < task.due) {
        arm(task);
        return;
    }
    task.launch();
}

} // namespace platform
