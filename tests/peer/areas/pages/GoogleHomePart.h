#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <chrono>

namespace peer {

class TestComputer;

// The Google Home devices the computer relays: "ghome.get" answers `board`, and "ghome.do" acts
// on it and answers the new board. A device acted on is busy for `busyTime`, then a later board
// clears it; its level and colour come back as sent. It starts with a believable home.
struct GoogleHomePart
{
    QJsonObject board; // the "ghome.get" record
    std::chrono::milliseconds busyTime{1500};

    void install(TestComputer &computer);
    // The board as it stands now: devices whose busy time has passed are no longer busy.
    QJsonObject current();
    // Ends every busy time now, as if it had passed.
    void finishBusy();

private:
    QJsonObject act(const QJsonObject &params);
    void switchLights(bool on);

    QHash<QString, std::chrono::steady_clock::time_point> busyUntil;
};

} // namespace peer
