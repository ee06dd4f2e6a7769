// One poll of a large day (500 tasks, 100 events, 100 habits) as the Today feed takes it: the
// reply text read as LinkClient reads it (straight from the text into the record, on the thread
// pool when it is long), compared with the record held, and kept when it differs (the feed makes
// its QML value only when read, which Today's screen never does); beside a bare QJsonDocument
// parse of the same text, in alternating rounds.

#include "support/Application.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "support/Replies.h"

#include "wire/TodayRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject bigDay(int tasks, int events, int habits, bool firstDone)
{
    QJsonArray taskList, eventList, habitList;
    for (int i = 0; i < tasks; ++i)
        taskList.append(QJsonObject{{"id", QStringLiteral("T-%1").arg(i)},
                                    {"title", QStringLiteral("Task number %1 with a title of ordinary length").arg(i)},
                                    {"done", i == 0 ? firstDone : i % 3 == 0},
                                    {"priority", i % 7 == 0},
                                    {"overdue", i % 5 == 0},
                                    {"due", QStringLiteral("Today %1:00").arg(8 + i % 12)}});
    for (int i = 0; i < events; ++i)
        eventList.append(QJsonObject{{"id", QStringLiteral("E-%1").arg(i)},
                                     {"title", "Stand-up"},
                                     {"start", 1767175200.0 + i * 600},
                                     {"end", 1767176100.0 + i * 600},
                                     {"allDay", i % 10 == 0},
                                     {"calendar", "Work"},
                                     {"location", "Room 4.12"}});
    for (int i = 0; i < habits; ++i)
        habitList.append(QJsonObject{{"id", QStringLiteral("H-%1").arg(i)},
                                     {"name", "Read 20 pages"},
                                     {"symbol", "book"},
                                     {"done", i % 2 == 0},
                                     {"streak", i}});
    return QJsonObject{
        {"name", "Alex"},
        {"tasks", taskList},
        {"habits", habitList},
        {"checkIn",
         QJsonObject{{"mood", 4},
                     {"energy", 3},
                     {"sleep", 7.5},
                     {"water", 3},
                     {"coffee", 2},
                     {"waterTarget", 8},
                     {"sleepTarget", 8},
                     {"steps", 6412}}},
        {"focus",
         QJsonObject{{"status", "running"},
                     {"phase", "focus"},
                     {"remaining", 1093.4},
                     {"total", 1500},
                     {"minutesToday", 50},
                     {"focusMinutes", 25}}},
        {"events", eventList},
        {"reminders", QJsonArray{QJsonObject{{"id", "R-1"}, {"title", "Pick up the parcel"}, {"list", "Errands"}}}},
        {"calendarConnected", true},
        {"weather",
         QJsonObject{{"temperature", 11.6},
                     {"summary", "Light rain"},
                     {"symbol", "cloud.drizzle.fill"},
                     {"city", "Manchester"},
                     {"fahrenheit", false}}},
        {"unread", 4},
        {"nowPlaying", "Nils Frahm - Says"},
    };
}

QByteArray dayText(benchmark::State &state, bool firstDone)
{
    return bench::replyText(bigDay(int(state.range(0)), int(state.range(1)), int(state.range(2)), firstDone));
}

// What the feed does with a poll's reply (read, compare, keep when different), in alternating
// rounds with a bare parse of the same text.
void poll(benchmark::State &state, bool changed)
{
    bench::ensureApplication("bench_today");
    const std::optional<TodayDTO> first = bench::readReply<TodayDTO>(dayText(state, false));
    if (!first)
        return state.SkipWithError("the day does not read");
    const TodayDTO held = *first;
    const QByteArray text = dayText(state, changed);
    std::optional<TodayDTO> kept;
    const auto feed = [&] {
        std::optional<TodayDTO> next = bench::readReply<TodayDTO>(text);
        if (!next)
            return false;
        if (!(*next == held))
            kept = std::move(next);
        return true;
    };
    const auto parse = [&] {
        benchmark::DoNotOptimize(QJsonDocument::fromJson(text));
        return true;
    };
    bench::runPaired(state, feed, parse);
    state.counters["textKiB"] = double(text.size()) / 1024;
}

void same(benchmark::State &state)
{
    poll(state, false);
}

void toggled(benchmark::State &state)
{
    poll(state, true);
}

} // namespace

BENCHMARK(same)
    ->Name("today.poll.same")
    ->Args({500, 100, 100})
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(toggled)
    ->Name("today.poll.toggled")
    ->Args({500, 100, 100})
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

KX_BENCHMARK_MAIN()
