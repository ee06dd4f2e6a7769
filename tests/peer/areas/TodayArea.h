#pragma once

#include "Area.h"

#include <QJsonObject>

#include <chrono>
#include <optional>

namespace peer {

// The day: "today.get" and the actions on it, each answering with the whole new day. The focus
// timer runs in real time: while it runs, its `remaining` falls with the clock, and a phase that
// runs out gives way to the next (a focus run to its break, a break to the next focus run). What
// the day says of the mail and the music is read from the hub pages' inbox and player each time
// (`unread`: the inbox's count while Gmail is connected and signed in; `nowPlaying`: "artist –
// track" while the player plays), so Today and those pages agree; a value a test sets in `today`
// stays as it was set.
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

    // What the inbox and the player say now, as the day reports them (Undefined: left out).
    QJsonValue unreadNow() const;
    QJsonValue nowPlayingNow() const;

private:
    // The timer as it stands at this moment.
    void setFocus(QJsonObject focus);
    // `key` set to `now`, unless a test changed it since it was last set here.
    void follow(const QString &key, QJsonValue &last, const QJsonValue &now);

    int nextTaskNumber = 1;
    QJsonObject lastFocus; // as last set here: any other value was set by a test
    QJsonValue lastUnread; // likewise; at first the fixture's
    QJsonValue lastNowPlaying;
    TestComputer *m_computer = nullptr;

    std::chrono::steady_clock::time_point focusSince = std::chrono::steady_clock::now();
};

} // namespace peer
