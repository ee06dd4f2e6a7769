/*
 * Serves the computer's status, power, action and screen sharing calls out of members that a test
 * may read or change between calls. install() fills the records from the fixtures and registers
 * handlers that hold `this`, so the area must live as long as they can be called. A "mac.do" call
 * is checked against `refusals` first and the known actions second, and only one that passes both
 * is logged and may change state. Volume is the one action that writes back into the "mac.get"
 * record.
 */
#include "ComputerArea.h"

#include "TestComputer.h"

#include <QJsonArray>

namespace peer {

namespace {

const QString actionKey = QStringLiteral("action");

// The sentence for an action, or an empty string for an unknown one, which "mac.do" turns into a
// refusal. Parameters aren't checked: an "openApp" without a name still counts as known.
QString answerTo(const QString &action, const QJsonObject &params)
{
    if (action == QLatin1String("volume"))
        return QStringLiteral("Volume %1.").arg(params.value(QStringLiteral("value")).toInteger());
    if (action == QLatin1String("openApp"))
        return QStringLiteral("Opened %1.").arg(params.value(QStringLiteral("name")).toString());
    if (action == QLatin1String("quitApp"))
        return QStringLiteral("Quit %1.").arg(params.value(QStringLiteral("name")).toString());
    if (action == QLatin1String("runMode"))
        return QStringLiteral("Started %1.").arg(params.value(QStringLiteral("id")).toString());
    static const QHash<QString, QString> answers{
        {QStringLiteral("lock"), QStringLiteral("Locked.")},
        {QStringLiteral("sleepDisplay"), QStringLiteral("Display asleep.")},
        {QStringLiteral("darkMode"), QStringLiteral("Switched to dark.")},
        {QStringLiteral("screenshot"), QStringLiteral("Screenshot saved to the Desktop.")},
        {QStringLiteral("mute"), QStringLiteral("Muted.")},
        {QStringLiteral("unmute"), QStringLiteral("Unmuted.")},
        {QStringLiteral("sleep"), QStringLiteral("Going to sleep.")},
        {QStringLiteral("restart"), QStringLiteral("Restarting.")},
        {QStringLiteral("shutDown"), QStringLiteral("Shutting down.")},
        {QStringLiteral("emptyTrash"), QStringLiteral("Trash emptied.")},
    };
    return answers.value(action);
}

} // namespace

void ComputerArea::install(TestComputer &computer)
{
    // These assignments replace whatever a test set before install(). A fixture without a value
    // leaves an empty object, but `powerInfo` stays a plain value so that it can be null.
    mac = computer.fixture(QStringLiteral("mac.get")).value_or(QJsonValue()).toObject();
    powerInfo = computer.fixture(QStringLiteral("power.info")).value_or(QJsonValue());
    shareStatus = computer.fixture(QStringLiteral("screenshare.status")).value_or(QJsonValue()).toObject();

    computer.handle(QStringLiteral("mac.get"), [this](const Call &) {
        // With 2 here, two calls are refused and the third answers the record.
        if (failingStatus > 0) {
            --failingStatus;
            return Outcome::refusal(QStringLiteral("The status isn't ready yet."));
        }
        return Outcome::success(mac);
    });
    computer.handle(QStringLiteral("power.info"), [this](const Call &) { return Outcome::success(powerInfo); });
    computer.handle(QStringLiteral("mac.do"), [this](const Call &call) {
        const QString action = call.params.value(actionKey).toString();
        // Looked up before the action is known, so a test can refuse even a made-up one; nothing
        // is logged then.
        if (refusals.contains(action))
            return Outcome::refusal(refusals.value(action));
        const QString answer = answerTo(action, call.params);
        if (answer.isEmpty())
            return Outcome::refusal(QStringLiteral("Kestrel doesn't know that action."));
        actions.append(action);
        // toInteger() gives 0 for a missing or fractional value, here and in the message alike.
        if (action == QLatin1String("volume"))
            mac.insert(QStringLiteral("volume"), call.params.value(QStringLiteral("value")).toInteger());
        return Outcome::success(QJsonObject{{QStringLiteral("message"), answer}});
    });

    computer.handle(QStringLiteral("screenshare.status"),
                    [this](const Call &) { return Outcome::success(shareStatus); });
    // Turning sharing off also drops the session, while "screenshare.end" leaves "on" as it was.
    computer.handle(QStringLiteral("screenshare.off"), [this](const Call &) {
        shareStatus.insert(QStringLiteral("on"), false);
        shareStatus.insert(QStringLiteral("connected"), false);
        return Outcome::success(QJsonObject{{QStringLiteral("message"), QStringLiteral("Screen sharing is off.")}});
    });
    computer.handle(QStringLiteral("screenshare.end"), [this](const Call &) {
        shareStatus.insert(QStringLiteral("connected"), false);
        return Outcome::success(QJsonObject{{QStringLiteral("message"), QStringLiteral("Session ended.")}});
    });
}

void ComputerArea::powerInfoWithoutAddresses()
{
    // Replaces the whole result, so call it after install(), which would load the fixture over it.
    powerInfo = QJsonObject{{QStringLiteral("macs"), QJsonArray()}, {QStringLiteral("wakeOnNetwork"), false}};
}

void ComputerArea::powerInfoWakeOff()
{
    // toObject() returns a copy, hence the write back; the other fields are kept, and a null
    // result becomes an object with this one key.
    QJsonObject info = powerInfo.toObject();
    info.insert(QStringLiteral("wakeOnNetwork"), false);
    powerInfo = info;
}

} // namespace peer
