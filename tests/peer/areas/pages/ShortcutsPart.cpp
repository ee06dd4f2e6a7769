/*
 * Plays a shortcut runner that handles one run at a time, with no timer. current() does the
 * timekeeping: it notes when a run began, ends it once `runTime` has passed and builds the record
 * that both calls answer.
 */
#include "areas/pages/ShortcutsPart.h"

#include "TestComputer.h"

#include <QJsonArray>

namespace peer {

void ShortcutsPart::install(TestComputer &computer)
{
    computer.handle(QStringLiteral("shortcuts.get"), [this](const Call &) { return Outcome::success(current()); });
    computer.handle(QStringLiteral("shortcuts.run"), [this](const Call &call) {
        const QString name = call.params.value(QStringLiteral("name")).toString();
        // Called for its effect: a run whose time has passed ends here and no longer blocks this
        // one.
        current();
        if (running)
            return Outcome::refusal(QStringLiteral("Another shortcut is running."));
        if (!names.contains(name) && !pinned.contains(name))
            return Outcome::refusal(QStringLiteral("There's no shortcut called ") + name + QStringLiteral("."));
        ran.append(name);
        running = name;
        return Outcome::success(current());
    });
}

QJsonObject ShortcutsPart::current()
{
    const auto now = std::chrono::steady_clock::now();
    // Starts the time for a run begun by the handler or set directly by a test.
    if (running && !runningSince)
        runningSince = now;
    if (running && now - *runningSince >= runTime) {
        lastResult = *running + QStringLiteral(" finished.");
        running.reset();
    }
    // Forgets the old start, or the next run would inherit it and end too early.
    if (!running)
        runningSince.reset();
    QJsonObject record{{QStringLiteral("names"), QJsonArray::fromStringList(names)},
                       {QStringLiteral("pinned"), QJsonArray::fromStringList(pinned)}};
    if (running)
        record.insert(QStringLiteral("running"), *running);
    if (lastResult)
        record.insert(QStringLiteral("lastResult"), *lastResult);
    return record;
}

} // namespace peer
