/*
 * Keeps the whole sound state in one JSON record. install() loads it from the fixture and
 * registers two handlers that capture the part itself, so the part has to live as long as they can
 * be called. "sound.get" returns the record; "sound.do" changes it in place, through choose() or
 * directly, and returns it, so the next get shows the change. A refused action returns before it
 * has changed anything.
 */
#include "SoundPart.h"

#include "TestComputer.h"

#include <QJsonArray>

#include <algorithm>

namespace peer {

namespace {

// Marks the output `id` current and every other not; false when there is none of that id.
bool choose(QJsonObject &sound, qint64 id)
{
    // toArray() gives a copy, so the edited array has to be inserted back below or the record
    // would stay as it was.
    QJsonArray outputs = sound.value(QStringLiteral("outputs")).toArray();
    const auto found = std::find_if(outputs.begin(), outputs.end(), [id](const QJsonValue &output) {
        return output.toObject().value(QStringLiteral("id")).toInteger() == id;
    });
    if (found == outputs.end())
        return false;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        QJsonObject output = outputs.at(i).toObject();
        output.insert(QStringLiteral("current"), output.value(QStringLiteral("id")).toInteger() == id);
        outputs.replace(i, output);
    }
    sound.insert(QStringLiteral("outputs"), outputs);
    return true;
}

} // namespace

void SoundPart::install(TestComputer &computer)
{
    sound = computer.fixture(QStringLiteral("sound.get")).value_or(QJsonValue()).toObject();
    computer.handle(QStringLiteral("sound.get"), [this](const Call &) { return Outcome::success(sound); });
    computer.handle(QStringLiteral("sound.do"), [this](const Call &call) {
        const QString action = call.params.value(QStringLiteral("action")).toString();
        if (action == QLatin1String("output")) {
            if (!choose(sound, call.params.value(QStringLiteral("id")).toInteger()))
                return Outcome::refusal(QStringLiteral("That output isn't there any more."));
        } else if (action == QLatin1String("mute")) {
            sound.insert(QStringLiteral("muted"), !sound.value(QStringLiteral("muted")).toBool());
        } else if (action == QLatin1String("volume")) {
            if (!sound.value(QStringLiteral("hasVolume")).toBool())
                return Outcome::refusal(QStringLiteral("This output has no volume to set."));
            // A value of 1.7 becomes 1.0 and a missing one reads as 0.0. Setting the volume also
            // unmutes, even at 0.
            const double value = std::clamp(call.params.value(QStringLiteral("value")).toDouble(), 0.0, 1.0);
            sound.insert(QStringLiteral("volume"), value);
            sound.insert(QStringLiteral("muted"), false);
        } else {
            return Outcome::refusal(QStringLiteral("Unknown sound action."));
        }
        return Outcome::success(sound);
    });
}

} // namespace peer
