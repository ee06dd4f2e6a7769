/*
 * Answers the pairing and route calls from the area's members as they stand at each call, so a
 * test can change a route or the relay after install().
 */
#include "PairingArea.h"

#include "TestComputer.h"

#include <QJsonArray>

namespace peer {

void PairingArea::install(TestComputer &computer)
{
    // The name is asked of `computer` at each call, so the captured reference must still be valid
    // then.
    computer.handle(QStringLiteral("pair.confirm"), [this, &computer](const Call &) {
        QJsonObject hello{{QStringLiteral("app"), QStringLiteral("Kestrel")},
                          {QStringLiteral("version"), 1},
                          {QStringLiteral("name"), computer.name()}};
        if (!kind.isEmpty())
            hello.insert(QStringLiteral("kind"), kind);
        return Outcome::success(hello);
    });
    computer.handle(QStringLiteral("pair.forget"), [](const Call &) {
        return Outcome::success(QJsonObject{{QStringLiteral("message"), QStringLiteral("This phone is forgotten.")}});
    });
    computer.handle(QStringLiteral("anywhere.hosts"), [this](const Call &) {
        // A filled `relay` counts as switched on, both here and in "relay.info", so the two
        // answers agree.
        QJsonObject routes{{QStringLiteral("hosts"), QJsonArray::fromStringList(outsideHosts)},
                           {QStringLiteral("relay"), !relay.isEmpty()},
                           {QStringLiteral("awayScreen"), awayScreen}};
        if (!tailscale.isEmpty())
            routes.insert(QStringLiteral("tailscale"), tailscale);
        return Outcome::success(routes);
    });
    computer.handle(QStringLiteral("relay.info"), [this](const Call &) {
        return relay.isEmpty() ? Outcome::refusal(QStringLiteral("The away relay is off.")) : Outcome::success(relay);
    });
}

} // namespace peer
