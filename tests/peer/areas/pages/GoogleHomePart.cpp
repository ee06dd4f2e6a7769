/*
 * Answers the two calls about home devices from one JSON board kept in memory. install() fills the
 * board and registers the handlers; "ghome.do" changes the board through act() or switchLights(),
 * and both calls answer with what current() returns. No timer runs: act() notes in `busyUntil`
 * when a device's busy time ends, and the flag in `board` stays set until current() next looks.
 * `board` and `busyUntil` are tied together by the device's id, so a change to one usually needs
 * the other.
 */
#include "GoogleHomePart.h"

#include "TestComputer.h"

#include <QJsonArray>

#include <optional>

namespace peer {

namespace {

using Clock = std::chrono::steady_clock;

// A missing level or an empty reply leaves its key out instead of storing null or "". The kettle
// has neither, so its record holds just id, name, room, kind and busy.
QJsonObject device(const char *id, const char *name, const char *room, const char *kind, std::optional<double> level,
                   const char *reply)
{
    QJsonObject made{{"id", id}, {"name", name}, {"room", room}, {"kind", kind}, {"busy", false}};
    if (level)
        made.insert(QStringLiteral("level"), *level);
    if (*reply)
        made.insert(QStringLiteral("reply"), QString::fromUtf8(reply));
    return made;
}

QJsonObject home()
{
    return {{"connected", true},
            {"devices",
             QJsonArray{
                 device("d-lamp", "Reading lamp", "Living room", "light", 40, "On at 40%"),
                 device("d-tv", "Living room TV", "Living room", "tv", 25, ""),
                 device("d-therm", "Nest", "Hall", "thermostat", 21, "Heating to 21°"),
                 device("d-kitchen", "Kitchen lights", "Kitchen", "light", std::nullopt, "Off"),
                 device("d-kettle", "Kettle", "Kitchen", "plug", std::nullopt, ""),
                 device("d-speaker", "Kitchen speaker", "Kitchen", "speaker", 30, "Playing"),
                 device("d-blinds", "Bedroom blinds", "Bedroom", "blinds", 80, ""),
                 device("d-robot", "Roomba", "Hall", "vacuum", std::nullopt, "Docked"),
                 device("d-door", "Front door", "Hall", "sensor", std::nullopt, "Closed"),
             }}};
}

// What the device says after `action` with `value`.
QString replyTo(const QString &action, const QJsonValue &value)
{
    static const QHash<QString, QString> replies = {
        {"on", "On"},           {"off", "Off"},        {"check", "Checked just now"},
        {"pause", "Paused"},    {"resume", "Playing"}, {"open", "Opening"},
        {"close", "Closing"},   {"start", "Cleaning"}, {"stop", "Stopped"},
        {"dock", "Going home"}, {"run", "Done"},
    };
    // A value that isn't a number reads as 0, giving "Set to 0"; 21.5 gives "Set to 21.5".
    if (action == QLatin1String("level"))
        return QStringLiteral("Set to %1").arg(value.toDouble());
    if (action == QLatin1String("colour"))
        return QStringLiteral("Colour: %1").arg(value.toString());
    if (action == QLatin1String("mode"))
        return QStringLiteral("Mode: %1").arg(value.toString());
    // An action outside the table isn't refused; the device answers "Done".
    return replies.value(action, QStringLiteral("Done"));
}

} // namespace

void GoogleHomePart::install(TestComputer &computer)
{
    // Replaces whatever `board` held, so a test changes the board after install(). The handlers
    // keep `this`, so the part has to stay in place while the computer may call them.
    board = home();
    computer.handle(QStringLiteral("ghome.get"), [this](const Call &) { return Outcome::success(current()); });
    computer.handle(QStringLiteral("ghome.do"), [this](const Call &call) {
        const QString action = call.params.value(QStringLiteral("action")).toString();
        // The presence of "id" decides, not the action: "allOn" sent with an id goes to that one
        // device.
        if (call.params.contains(QStringLiteral("id"))) {
            // A device that was found comes back with at least its reply and busy flag, so an
            // empty object can only mean that no id matched.
            if (act(call.params).isEmpty())
                return Outcome::refusal(QStringLiteral("That device isn't on the board any more."));
        } else if (action == QLatin1String("allOn") || action == QLatin1String("allOff")) {
            switchLights(action == QLatin1String("allOn"));
        } else {
            return Outcome::refusal(QStringLiteral("That needs a device."));
        }
        return Outcome::success(current());
    });
}

// Changes the lights' reply text only. The reading lamp goes from "On at 40%" to "Off" with its
// level still 40, and no light turns busy.
void GoogleHomePart::switchLights(bool on)
{
    QJsonArray devices = board.value(QStringLiteral("devices")).toArray();
    for (auto slot : devices) {
        QJsonObject shown = slot.toObject();
        if (shown.value(QStringLiteral("kind")).toString() == QLatin1String("light"))
            shown.insert(QStringLiteral("reply"), on ? QStringLiteral("On") : QStringLiteral("Off"));
        // `slot` is a reference into `devices`, so this writes the array element; `devices` is
        // itself a copy, which is why it goes back into `board` afterwards.
        slot = shown;
    }
    board.insert(QStringLiteral("devices"), devices);
}

// The device acted on, busy from now, as it stands after the action; empty when there is none.
QJsonObject GoogleHomePart::act(const QJsonObject &params)
{
    const QString id = params.value(QStringLiteral("id")).toString();
    const QString action = params.value(QStringLiteral("action")).toString();
    const QJsonValue value = params.value(QStringLiteral("value"));
    QJsonArray devices = board.value(QStringLiteral("devices")).toArray();
    for (auto slot : devices) {
        QJsonObject shown = slot.toObject();
        if (shown.value(QStringLiteral("id")).toString() != id)
            continue;
        if (action == QLatin1String("level"))
            shown.insert(QStringLiteral("level"), value);
        shown.insert(QStringLiteral("reply"), replyTo(action, value));
        shown.insert(QStringLiteral("busy"), true);
        // Acting again on a busy device replaces its end time, so the wait starts over.
        busyUntil.insert(id, Clock::now() + busyTime);
        slot = shown;
        board.insert(QStringLiteral("devices"), devices);
        return shown;
    }
    return {};
}

void GoogleHomePart::finishBusy()
{
    // The flags in `board` stay set here; the next current() finds these times reached and clears
    // them.
    for (auto &until : busyUntil)
        until = Clock::now();
}

QJsonObject GoogleHomePart::current()
{
    const Clock::time_point now = Clock::now();
    QJsonArray devices = board.value(QStringLiteral("devices")).toArray();
    for (auto slot : devices) {
        QJsonObject shown = slot.toObject();
        const QString id = shown.value(QStringLiteral("id")).toString();
        // With 1500 ms, a device is still busy at 1499 and free at 1500. A busy flag put into
        // `board` by hand has no entry here and stays set.
        if (busyUntil.contains(id) && busyUntil.value(id) <= now) {
            busyUntil.remove(id);
            shown.insert(QStringLiteral("busy"), false);
            slot = shown;
        }
    }
    // The cleared flags must be kept: their `busyUntil` entries are gone, so a later call would
    // have no cause to clear them again.
    board.insert(QStringLiteral("devices"), devices);
    return board;
}

} // namespace peer
