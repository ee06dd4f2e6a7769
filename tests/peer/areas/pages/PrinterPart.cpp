/*
 * Plays a 3D printer as one JSON record that changes only when told to. install() loads the record
 * from the fixture and registers the handlers; "printer.do" passes the action to carryOut(), which
 * either changes the record or returns a refusal. Printing makes no progress by itself: a test
 * calls finish() to end the job, after which "plateClear" and then "next" start another.
 */
#include "areas/pages/PrinterPart.h"

#include "TestComputer.h"

#include <optional>

namespace peer {

namespace {

// A missing key reads as false, so a record without "plateNeedsClearing" doesn't hold up the next
// job.
bool flag(const QJsonObject &printer, const char *key)
{
    return printer.value(QLatin1String(key)).toBool();
}

// What `action` makes of the printer, or the refusal's text.
std::optional<QString> carryOut(QJsonObject &printer, const QString &action)
{
    const bool busy = flag(printer, "busy");
    if (action == QLatin1String("plateClear")) {
        printer.insert(QStringLiteral("plateNeedsClearing"), false);
        return std::nullopt;
    }
    if (action == QLatin1String("pause") || action == QLatin1String("resume")) {
        // A paused print is still busy; that is what lets it resume and keeps "next" from starting
        // over it.
        if (!busy)
            return QStringLiteral("Nothing is printing.");
        const bool pause = action == QLatin1String("pause");
        printer.insert(QStringLiteral("paused"), pause);
        printer.insert(QStringLiteral("state"), pause ? QStringLiteral("Paused") : QStringLiteral("Printing"));
        return std::nullopt;
    }
    if (action == QLatin1String("next")) {
        const int waiting = printer.value(QStringLiteral("waiting")).toInt();
        // After finish() the printer is idle but its plate is full, so "next" is refused until
        // "plateClear", even with jobs waiting.
        if (busy || waiting < 1 || flag(printer, "plateNeedsClearing"))
            return QStringLiteral("The printer can't start the next job now.");
        // The record still describes the previous job, so its fields are replaced together;
        // "stage" and "remainingMinutes" were removed by finish() and return here. With 2 jobs
        // waiting, 1 is left.
        printer.insert(QStringLiteral("waiting"), waiting - 1);
        printer.insert(QStringLiteral("busy"), true);
        printer.insert(QStringLiteral("paused"), false);
        printer.insert(QStringLiteral("state"), QStringLiteral("Printing"));
        printer.insert(QStringLiteral("job"), QStringLiteral("cable-clip_x4.3mf"));
        printer.insert(QStringLiteral("stage"), QStringLiteral("Heating bed"));
        printer.insert(QStringLiteral("percent"), 0);
        printer.insert(QStringLiteral("remainingMinutes"), 38);
        printer.insert(QStringLiteral("layer"), 0);
        printer.insert(QStringLiteral("totalLayers"), 96);
        return std::nullopt;
    }
    if (action == QLatin1String("lightOn") || action == QLatin1String("lightOff")) {
        // The key's presence tells whether there is a light; false means one that is off.
        if (!printer.contains(QStringLiteral("light")))
            return QStringLiteral("This printer has no light.");
        printer.insert(QStringLiteral("light"), action == QLatin1String("lightOn"));
        return std::nullopt;
    }
    return QStringLiteral("The printer can't do that.");
}

} // namespace

void PrinterPart::install(TestComputer &computer)
{
    printer = computer.fixture(QStringLiteral("printer.get")).value_or(QJsonValue()).toObject();
    computer.handle(QStringLiteral("printer.get"), [this](const Call &) { return Outcome::success(printer); });
    computer.handle(QStringLiteral("printer.do"), [this](const Call &call) {
        // A returned text is the refusal, and the branches that refuse do so before changing
        // anything, so the record is then as it was.
        if (const auto refused = carryOut(printer, call.params.value(QStringLiteral("action")).toString()))
            return Outcome::refusal(*refused);
        return Outcome::success(printer);
    });
}

// "waiting" and "job" stay as they were; the count drops only when "next" succeeds.
void PrinterPart::finish()
{
    printer.insert(QStringLiteral("busy"), false);
    printer.insert(QStringLiteral("paused"), false);
    printer.insert(QStringLiteral("state"), QStringLiteral("Finished"));
    printer.insert(QStringLiteral("percent"), 100);
    printer.insert(QStringLiteral("plateNeedsClearing"), true);
    printer.remove(QStringLiteral("stage"));
    printer.remove(QStringLiteral("remainingMinutes"));
}

} // namespace peer
