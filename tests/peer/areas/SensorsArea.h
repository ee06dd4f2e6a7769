#pragma once

#include "Area.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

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

    void install(TestComputer &computer) override;
};

} // namespace peer
