#include "WingmanArea.h"

#include "TestComputer.h"

namespace peer {

void WingmanArea::install(TestComputer &computer)
{
    advice = computer.fixture(QStringLiteral("wingman.reply")).value_or(QJsonValue()).toObject();
    for (const char *method : {"wingman.reply", "wingman.openers", "wingman.polish", "wingman.bio"})
        computer.handle(QString::fromLatin1(method), [this](const Call &) { return Outcome::success(advice); });
    computer.handle(QStringLiteral("wingman.ask"), [this](const Call &) {
        return Outcome::success(QJsonObject{{"message", answer}});
    });
    computer.handle(QStringLiteral("wingman.picked"), [](const Call &) {
        return Outcome::success(QJsonObject{{"message", "Noted."}});
    });
}

} // namespace peer
