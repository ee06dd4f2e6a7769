#pragma once

#include "Area.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace peer {

// The phone's sensors: "health.push", "findmy.report" and "room.signal". Each checks the
// parameters as the computer reads them and refuses what breaks them, saying what was wrong;
// what it took is kept for tests to read.
class SensorsArea : public Area
{
public:
    // How "health.push" answers what it took.
    enum class HealthReply {
        Counts,       // {"steps": days, "sleep": nights}
        LackingSleep, // {"steps": days}: a record the phone cannot read
        Duplicate,    // the refusal of a request already carried out
    };

    HealthReply healthReply = HealthReply::Counts;
    QJsonObject steps; // the last "health.push" taken
    QJsonObject sleep;
    QList<QJsonObject> reports; // every "findmy.report" taken, in order
    QList<int> levels;          // every "room.signal" level taken, in order
    std::function<void(const QJsonObject &)> reported; // told of each "findmy.report" taken

    void install(TestComputer &computer) override;

    // One NMEA sentence: `body` between "$" and its checksum.
    static QByteArray nmeaSentence(const QByteArray &body);
    // A walk of `fixes` RMC fixes a second apart from 09:15:00 UTC on 19 December 2026, heading
    // north from 48°07.038' N 11°31.000' E by about 11 m a fix: a log Qt's NMEA source replays.
    static QByteArray walkLog(int fixes);
};

} // namespace peer
