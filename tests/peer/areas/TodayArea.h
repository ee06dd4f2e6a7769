#pragma once

#include "Area.h"

#include <QJsonObject>

#include <chrono>
#include <optional>

namespace peer {

// The day: "today.get" and the actions on it, each answering with the whole new day. The focus
// timer runs in real time: while it runs, its `remaining` falls with the clock, and a phase that
// runs out gives way to the next (a focus run to its break, a break to the next focus run).
class TodayArea : public Area
{
public:
    static constexpr int breakMinutes = 5;

    QJsonObject today; // the "today.get" record; starts as its fixture

    void install(TestComputer &computer) override;

    // The day as it stands now, the timer brought up to the moment.
    QJsonObject current();
    // Pauses the timer, for tests that need the same day from one call to the next.
    void pauseFocus();

private:
    // The timer as it stands at this moment.
    void setFocus(QJsonObject focus);

    int nextTaskNumber = 1;
    QJsonObject lastFocus; // as last set here: any other value was set by a test

    std::chrono::steady_clock::time_point focusSince = std::chrono::steady_clock::now();
};

} // namespace peer
