#pragma once

#include "Area.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace peer {

// The computer's own status: "mac.get" (the volume follows "mac.do"), "power.info", every
// "mac.do" action (logged), and the work-computer sharing service that "screenshare.off" and
// "screenshare.end" change.
class ComputerArea : public Area
{
public:
    QJsonObject mac;        // the "mac.get" record; starts as its fixture
    QJsonValue powerInfo;   // the "power.info" result (null answers null); starts as its fixture
    QJsonObject shareStatus; // the "screenshare.status" record
    // "mac.get" fails its next calls while this is above 0 (each failed call counts it down).
    int failingStatus = 0;
    // Actions "mac.do" refuses, with the text of the refusal.
    QHash<QString, QString> refusals;
    // Every action "mac.do" carried out, in order.
    QList<QString> actions;

    void install(TestComputer &computer) override;

    // The "power.info" variants tests ask for.
    void powerInfoWithoutAddresses();
    void powerInfoWakeOff();
};

} // namespace peer
