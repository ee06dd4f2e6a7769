#pragma once

#include "Area.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace peer {

// Pairing and routes: "pair.confirm", "pair.forget", "anywhere.hosts" and "relay.info".
class PairingArea : public Area
{
public:
    QList<QString> outsideHosts; // "anywhere.hosts"
    QJsonObject relay;           // "relay.info"; refused while empty
    QString kind;                // the hello's "kind" in "pair.confirm"; left out while empty

    void install(TestComputer &computer) override;
};

} // namespace peer
