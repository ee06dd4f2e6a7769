#pragma once

#include "platform/BackgroundScheduler.h"

#include <QList>
#include <QMap>

#include <chrono>
#include <functional>
#include <utility>

// Keeps the tasks registered and every request made, and runs a task only when the test says;
// the shared scheduler for its lifetime.
class FakeBackgroundScheduler final : public platform::BackgroundScheduler
{
public:
    void registerTask(QString identifier, std::function<void()> launch) override
    {
        if (!tasks.contains(identifier))
            tasks.insert(identifier, std::move(launch));
    }
    void submit(QString identifier, std::chrono::milliseconds notBefore) override
    {
        requests << std::pair{identifier, notBefore};
    }

    // Runs the task of `identifier` as a due request would; false when none is registered.
    bool run(const QString &identifier)
    {
        const auto task = tasks.constFind(identifier);
        if (task == tasks.constEnd())
            return false;
        const std::function<void()> launch = task.value(); // the task may register another
        launch();
        return true;
    }

    QMap<QString, std::function<void()>> tasks;
    QList<std::pair<QString, std::chrono::milliseconds>> requests; // in the order asked

private:
    const Scope m_scope{*this};
};
