/*
 * Answers the phone's calls from one shared ComputerState. Handlers are lambdas registered under
 * their method names, and those that need the state hold a reference to it, so what a toggle
 * changes is what a later "today.get" returns. A handler reports through an Outcome: a success
 * carrying a JSON object, or a refusal carrying a sentence.
 */
#include "ComputerMethods.h"

#include "TestComputer.h"

#include <QJsonArray>

namespace peer {

namespace {

Outcome note(const char *message)
{
    return Outcome::success(QJsonObject{{QStringLiteral("message"), QString::fromLatin1(message)}});
}

// Flips `done` of the entry of `list` whose id the call names; the whole record is the answer.
Method toggle(ComputerState &state, const char *list)
{
    const QString key = QString::fromLatin1(list);
    // The key is copied into the lambda, which outlives this function; the state is held by
    // reference so that the change reaches the other handlers.
    return [&state, key](const Call &call) {
        const QString id = call.params.value(QStringLiteral("id")).toString();
        // toArray() gives a separate value, so a flipped entry must be put back into the array and
        // the array back into the record, or the change is lost.
        QJsonArray entries = state.today.value(key).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            if (entry.value(QStringLiteral("id")).toString() == id) {
                // An entry without a boolean "done" reads as false and so becomes true.
                entry.insert(QStringLiteral("done"), !entry.value(QStringLiteral("done")).toBool());
                entries.replace(i, entry);
                state.today.insert(key, entries);
                return Outcome::success(state.today);
            }
        }
        // Reached when no entry has the id, which includes a missing or empty list; the record is
        // then unchanged.
        return Outcome::refusal(QStringLiteral("That isn't on today's list any more."));
    };
}

} // namespace

void installComputerMethods(TestComputer &computer, ComputerState &state)
{
    const std::pair<const char *, Method> methods[] = {
        {"pair.confirm",
         [&computer, &state](const Call &) {
             QJsonObject hello{{QStringLiteral("app"), QStringLiteral("Kestrel")},
                               {QStringLiteral("version"), 1},
                               {QStringLiteral("name"), computer.name()}};
             if (!state.kind.isEmpty())
                 hello.insert(QStringLiteral("kind"), state.kind);
             return Outcome::success(hello);
         }},
        {"pair.forget", [](const Call &) { return note("This phone is forgotten."); }},
        {"anywhere.hosts",
         [&state](const Call &) {
             return Outcome::success(QJsonObject{{QStringLiteral("hosts"), QJsonArray::fromStringList(state.outsideHosts)},
                                                 {QStringLiteral("relay"), !state.relay.isEmpty()},
                                                 {QStringLiteral("awayScreen"), false}});
         }},
        {"relay.info",
         [&state](const Call &) {
             return state.relay.isEmpty() ? Outcome::refusal(QStringLiteral("The away relay is off."))
                                          : Outcome::success(state.relay);
         }},
        {"today.get", [&state](const Call &) { return Outcome::success(state.today); }},
        {"task.toggle", toggle(state, "tasks")},
        {"habit.toggle", toggle(state, "habits")},
    };
    for (const auto &[name, method] : methods)
        computer.handle(QString::fromLatin1(name), method);
}

} // namespace peer
