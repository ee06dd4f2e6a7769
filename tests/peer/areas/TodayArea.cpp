#include "TodayArea.h"

#include "TestComputer.h"

#include <QJsonArray>

namespace peer {

namespace {

// Flips `done` of the entry of the day's `list` whose id the call names.
Method toggle(QJsonObject &today, const char *list)
{
    const QString key = QString::fromLatin1(list);
    return [&today, key](const Call &call) {
        const QString id = call.params.value(QStringLiteral("id")).toString();
        QJsonArray entries = today.value(key).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            if (entry.value(QStringLiteral("id")).toString() == id) {
                entry.insert(QStringLiteral("done"), !entry.value(QStringLiteral("done")).toBool());
                entries.replace(i, entry);
                today.insert(key, entries);
                return Outcome::success(today);
            }
        }
        return Outcome::refusal(QStringLiteral("That isn't on today's list any more."));
    };
}

} // namespace

void TodayArea::install(TestComputer &computer)
{
    today = computer.fixture(QStringLiteral("today.get")).value_or(QJsonValue()).toObject();
    computer.handle(QStringLiteral("today.get"), [this](const Call &) { return Outcome::success(today); });
    computer.handle(QStringLiteral("task.toggle"), toggle(today, "tasks"));
    computer.handle(QStringLiteral("habit.toggle"), toggle(today, "habits"));
}

} // namespace peer
