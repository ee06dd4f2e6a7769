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
    QString tailscale;           // "anywhere.hosts"' overlay name; left out while empty
    bool awayScreen = false;     // "anywhere.hosts": the screen may be seen from away
    QJsonObject relay;           // "relay.info"; refused while empty
    QString kind;                // the hello's "kind" in "pair.confirm"; left out while empty

    void install(TestComputer &computer) override;
};

} // namespace peer
