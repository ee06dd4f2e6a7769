#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace peer {

class TestComputer;

// What the test computer keeps between calls, so that an action's reply is the whole new state.
struct ComputerState
{
    QJsonObject today;              // the "today.get" record, from its fixture
    QList<QString> outsideHosts;    // "anywhere.hosts"
    QJsonObject relay;              // "relay.info"; refused while empty
    QString kind;                   // the hello's "kind" in "pair.confirm"; left out while empty
};

// The methods the phone's screens call, as a table of handlers on `computer`, answering from and
// into `state` (which must outlive the computer). Tests may replace any of them afterwards.
void installComputerMethods(TestComputer &computer, ComputerState &state);

} // namespace peer
