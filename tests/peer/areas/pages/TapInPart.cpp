/*
 * Holds the away state as one JSON record, which install() loads from the fixture. Its two
 * handlers capture the part, so it has to outlive them: one returns the record, the other rewrites
 * three members and returns it whole.
 */
#include "areas/pages/TapInPart.h"

#include "TestComputer.h"

namespace peer {

void TapInPart::install(TestComputer &computer)
{
    tapIn = computer.fixture(QStringLiteral("tapin.get")).value_or(QJsonValue()).toObject();
    computer.handle(QStringLiteral("tapin.get"), [this](const Call &) { return Outcome::success(tapIn); });
    computer.handle(QStringLiteral("tapin.leave"), [this](const Call &) {
        tapIn.insert(QStringLiteral("state"), QStringLiteral("away"));
        tapIn.insert(QStringLiteral("detail"),
                     QStringLiteral("Locked from your iPhone. It stays locked until you're back."));
        tapIn.insert(QStringLiteral("away"), true);
        return Outcome::success(tapIn);
    });
}

} // namespace peer
