#pragma once

#include "platform/Shared.h"
#include "platform/SteadyClock.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace platform {

class TimerBackgroundScheduler;

// Work the program asks to be woken for later, by a task identifier such as
// "com.tallowmere.KestrelPhone.camera": a task is registered once with what it runs, and each
// request runs it once, no earlier than asked. A newer request of a task replaces the one
// waiting. Tests put a fake in place.
class BackgroundScheduler : public Shared<BackgroundScheduler, TimerBackgroundScheduler>
{
public:
    virtual ~BackgroundScheduler() = default;

    // What runs for `identifier`, on the main thread; a second registration is refused.
    virtual void registerTask(QString identifier, std::function<void()> launch) = 0;
    // Runs the task once, `notBefore` from now or later; a request for a task nobody registered
    // is dropped.
    virtual void submit(QString identifier, std::chrono::milliseconds notBefore) = 0;
};

// A desktop has no system that wakes programs: a timer per task runs it while the program runs,
// measured on the steady clock, and a timer that comes back early waits out the rest.
class TimerBackgroundScheduler final : public QObject, public BackgroundScheduler
{
    Q_OBJECT

public:

    explicit TimerBackgroundScheduler(QObject *parent = nullptr);
    explicit TimerBackgroundScheduler(SteadyClock clock, QObject *parent = nullptr);

    void registerTask(QString identifier, std::function<void()> launch) override;
    void submit(QString identifier, std::chrono::milliseconds notBefore) override;

private:
    struct Task
    {
        std::function<void()> launch;
        std::unique_ptr<QTimer> timer;
        double due = 0; // on the clock
    };

    void arm(Task &task);
    void wake(const QString &identifier);

    SteadyClock m_clock;
    std::map<QString, Task> m_tasks;
};

} // namespace platform
