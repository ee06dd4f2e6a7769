// Decoding large method results the whole way a reply takes (the opened reply's text read as the
// record its caller wants, as LinkClient reads it), paired in alternating rounds with a bare
// QJsonDocument parse of the same text. todayWide holds an integer beyond 2^53, which only a tree
// with exact integers keeps; members reads a record of many members in descending order straight
// from text, whose cost must grow with the members, not with their square.
//
// A reply is read where LinkClient reads it: here with the workspace the main thread keeps, on
// the thread pool from LinkClient::readElsewhereFrom.
//
// Besides time, each benchmark reports peakKiB and base_peakKiB: the most heap bytes held at once
// during one decode (ours, then the bare parse), counted by the malloc family below (Qt's
// containers allocate with malloc, not operator new), and their ratio peak_ratio; keptKiB is what
// ours still holds once its record is gone, the workspace the main thread keeps among it. Each is
// one decode in a child process of its own (bench/support/ChildRuns.h), from a heap that holds
// no workspace yet, so what the reader keeps counts. textKiB is the size of the reply text.

#include "link/LinkSession.h"
#include "support/Application.h"
#include "support/ChildRuns.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "support/Replies.h"
#include "wire/LinkEnvelope.h"
#include "wire/ParcelRecords.h"
#include "wire/TodayRecords.h"
#include "wire/WeatherRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

namespace {

// A read on the thread pool allocates there while the main thread waits.
std::atomic<bool> counting = false;
std::atomic<long long> heldBytes = 0;
std::atomic<long long> peakBytes = 0;

void *held(void *block)
{
    if (counting.load(std::memory_order_relaxed) && block) {
        const long long now = heldBytes += static_cast<long long>(malloc_usable_size(block));
        long long peak = peakBytes.load();
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
        }
    }
    return block;
}

void released(void *block)
{
    if (counting.load(std::memory_order_relaxed) && block)
        heldBytes -= static_cast<long long>(malloc_usable_size(block));
}

struct Held
{
    double peakKiB = 0; // the most held at once during the work
    double keptKiB = 0; // still held after it
};

// Heap bytes of one call of `work`, beyond those held when it started.
Held heldBy(const std::function<void()> &work)
{
    heldBytes = peakBytes = 0;
    counting = true;
    work();
    counting = false;
    return {double(peakBytes) / 1024, double(heldBytes) / 1024};
}

} // namespace

extern "C" {
void *malloc(size_t size) noexcept
{
    return held(__libc_malloc(size));
}
void *calloc(size_t count, size_t size) noexcept
{
    return held(__libc_calloc(count, size));
}
void *realloc(void *block, size_t size) noexcept
{
    released(block);
    return held(__libc_realloc(block, size));
}
void *memalign(size_t alignment, size_t size) noexcept
{
    return held(__libc_memalign(alignment, size));
}
void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    return held(__libc_memalign(alignment, size));
}
int posix_memalign(void **block, size_t alignment, size_t size) noexcept
{
    *block = held(__libc_memalign(alignment, size));
    return *block || !size ? 0 : ENOMEM;
}
void free(void *block) noexcept
{
    released(block);
    __libc_free(block);
}
}

namespace {

QJsonObject todayResult(int taskCount)
{
    QJsonArray tasks;
    for (int i = 0; i < taskCount; ++i)
        tasks.append(QJsonObject{{"id", QStringLiteral("T-%1").arg(i)},
                                 {"title", QStringLiteral("Task number %1 with a title of ordinary length").arg(i)},
                                 {"done", i % 3 == 0},
                                 {"priority", i % 7 == 0},
                                 {"overdue", i % 5 == 0},
                                 {"due", QStringLiteral("Today %1:00").arg(8 + i % 12)}});
    QJsonArray habits, events, reminders;
    for (int i = 0; i < 6; ++i) {
        habits.append(QJsonObject{{"id", QStringLiteral("H-%1").arg(i)},
                                  {"name", "Read 20 pages"},
                                  {"symbol", "book"},
                                  {"done", i % 2 == 0},
                                  {"streak", i * 3}});
        events.append(QJsonObject{{"id", QStringLiteral("E-%1").arg(i)},
                                  {"title", "Stand-up"},
                                  {"start", 1767175200.0 + i * 3600},
                                  {"end", 1767176100.0 + i * 3600},
                                  {"allDay", false},
                                  {"calendar", "Work"},
                                  {"location", "Room 4.12"}});
        reminders.append(
            QJsonObject{{"id", QStringLiteral("R-%1").arg(i)}, {"title", "Pick up the parcel"}, {"list", "Errands"}});
    }
    return QJsonObject{
        {"name", "Alex"},
        {"tasks", tasks},
        {"habits", habits},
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
        {"events", events},
        {"reminders", reminders},
        {"calendarConnected", true},
        {"weather",
         QJsonObject{{"temperature", 11.6},
                     {"summary", "Light rain"},
                     {"symbol", "cloud.drizzle.fill"},
                     {"high", 13.2},
                     {"low", 6.8},
                     {"city", "Manchester"},
                     {"fahrenheit", false}}},
        {"unread", 4},
        {"nowPlaying", "Nils Frahm - Says"},
        {"computer", "Mac"},
        {"assistantName", "Quill"},
    };
}

QJsonObject parcelsResult(int parcelCount, int eventCount)
{
    QJsonArray parcels;
    for (int p = 0; p < parcelCount; ++p) {
        QJsonArray events;
        for (int e = 0; e < eventCount; ++e)
            events.append(QJsonObject{{"when", QStringLiteral("%1 Dec 2026, 07:%2").arg(1 + e % 28).arg(10 + e)},
                                      {"text", "Arrived at the delivery depot"},
                                      {"place", QStringLiteral("Depot %1").arg(e)}});
        parcels.append(QJsonObject{{"id", QStringLiteral("pc-%1").arg(p)},
                                   {"number", QStringLiteral("JD01460000628193%1").arg(p, 4, 10, QLatin1Char('0'))},
                                   {"carrier", "DHL"},
                                   {"title", QStringLiteral("Parcel %1").arg(p)},
                                   {"status", "transit"},
                                   {"statusTitle", "On the way"},
                                   {"statusText", "The parcel is on its way to the delivery depot."},
                                   {"expected", "Tomorrow"},
                                   {"events", events},
                                   {"checked", 1766049000.5},
                                   {"archived", p % 4 == 0},
                                   {"link", "https://www.dhl.example/track?id=JD014600006281931202"}});
    }
    return QJsonObject{{"online", true}, {"parcels", parcels}};
}

QJsonObject forecastResult(int hourCount, int dayCount)
{
    QJsonArray hours, days;
    for (int h = 0; h < hourCount; ++h)
        hours.append(QJsonObject{{"time", 1766044800.0 + 3600 * h},
                                 {"temp", 8.5 + h % 6},
                                 {"code", h % 4 ? 3 : 61},
                                 {"isDay", h % 24 >= 8 && h % 24 < 16},
                                 {"rainChance", (h * 7) % 100}});
    for (int d = 0; d < dayCount; ++d)
        days.append(QJsonObject{{"time", 1766044800.0 + 86400 * d},
                                {"code", 61},
                                {"high", 12.5},
                                {"low", 5.25},
                                {"rainChance", 40},
                                {"rain", 1.2},
                                {"uv", 1.5},
                                {"wind", 18.2},
                                {"sunrise", 1766073600.0 + 86400 * d},
                                {"sunset", 1766102400.0 + 86400 * d},
                                {"feelsHigh", 11.0}});
    return QJsonObject{{"place", "Manchester"},
                       {"places", QJsonArray{"Manchester", "Lisbon", "Home"}},
                       {"fahrenheit", false},
                       {"temp", 11.6},
                       {"feelsLike", 9.1},
                       {"code", 61},
                       {"isDay", true},
                       {"summary", "Light rain until early afternoon, then clearing."},
                       {"humidity", 87},
                       {"wind", 21.4},
                       {"windDirection", 245},
                       {"gusts", 38.9},
                       {"pressure", 1004.2},
                       {"uv", 0.8},
                       {"visibility", 9000},
                       {"dewPoint", 9.4},
                       {"cloud", 90},
                       {"rainSoon", "Rain stopping soon"},
                       {"airQuality", 21},
                       {"airText", "Good"},
                       {"hours", hours},
                       {"days", days},
                       {"yesterdayHigh", 10.1},
                       {"yesterdayFeelsHigh", 8.4},
                       {"fetched", 1766049330.2}};
}

using bench::replyText;

QByteArray todayText(int tasks, int)
{
    return replyText(todayResult(tasks));
}
// The same reply with one integer beyond 2^53 in it.
QByteArray todayWideText(int tasks, int)
{
    QJsonObject result = todayResult(tasks);
    result.insert("sequence", qint64(9007199254740993));
    return replyText(result);
}
QByteArray parcelsText(int parcels, int events)
{
    return replyText(parcelsResult(parcels, events));
}
QByteArray forecastText(int hours, int days)
{
    return replyText(forecastResult(hours, days));
}
QByteArray membersText(int count, int)
{
    QByteArray text = "{";
    for (int i = count; i > 0; --i)
        text += "\"k" + QByteArray::number(i).rightJustified(8, '0') + "\":" + QByteArray::number(i) + ',';
    return text + "\"big\":9007199254740993}";
}

template<class T>
bool readsAs(const QByteArray &text)
{
    std::optional<T> record = bench::readReply<T>(text);
    benchmark::DoNotOptimize(record);
    return record.has_value();
}
bool membersRead(const QByteArray &text)
{
    std::optional<QMap<QString, qint64>> members = wire::tryDecode<QMap<QString, qint64>>(text);
    benchmark::DoNotOptimize(members);
    return members.has_value();
}
bool bareParse(const QByteArray &text)
{
    return !QJsonDocument::fromJson(text).isNull();
}

// Each benchmark's text, from its two arguments (the second 0 where it takes one), and our reading
// of it.
struct Case
{
    QByteArray (*text)(int, int);
    bool (*read)(const QByteArray &);
};
const std::map<std::string, Case> cases{
    {"today", {todayText, readsAs<TodayDTO>}},          {"todayWide", {todayWideText, readsAs<TodayDTO>}},
    {"parcels", {parcelsText, readsAs<ParcelsDTO>}},    {"forecast", {forecastText, readsAs<ForecastDTO>}},
    {"members", {membersText, membersRead}},
};

// In a child: the heap of one read of the case's text by `side` ("ours" or "bare"), as
// "peakKiB keptKiB".
int child(const std::string &name, int first, int second, const std::string &side)
{
    const auto found = cases.find(name);
    if (found == cases.end())
        return 1;
    const QByteArray text = found->second.text(first, second);
    const auto read = side == "ours" ? found->second.read : bareParse;
    bool done = false;
    const Held held = heldBy([&] { done = read(text); });
    if (!done)
        return 1;
    std::printf("%f %f\n", held.peakKiB, held.keptKiB);
    return 0;
}

// Ours and the bare parse of the case's text in alternating rounds, then the heap of one read of
// each in a child of its own.
void measure(benchmark::State &state, const std::string &name)
{
    const Case &measured = cases.at(name);
    const int first = int(state.range(0));
    const int second = int(state.range(1));
    const QByteArray text = measured.text(first, second);
    bench::runPaired(state, [&] { return measured.read(text); }, [&] { return bareParse(text); });
    const QStringList arguments{QString::fromStdString(name), QString::number(first), QString::number(second)};
    const auto ours = bench::runChild(arguments + QStringList{QStringLiteral("ours")}, 2);
    const auto bare = bench::runChild(arguments + QStringList{QStringLiteral("bare")}, 2);
    if (!ours || !bare)
        return state.SkipWithError("a child failed");
    state.counters["textKiB"] = double(text.size()) / 1024;
    state.counters["peakKiB"] = (*ours)[0];
    state.counters["keptKiB"] = (*ours)[1];
    state.counters["base_peakKiB"] = (*bare)[0];
    state.counters["peak_ratio"] = (*ours)[0] / std::max((*bare)[0], 0.001);
}

// The cost of reading a reply on the thread pool rather than here, as LinkClient does from
// LinkClient::readElsewhereFrom: the hand-over and back, beside the same read here.
void pooled(benchmark::State &state)
{
    const OpenedReply reply{forecastText(int(state.range(0)), int(state.range(1))), bench::replyId};
    const bench::Call there = [&] {
        return QtConcurrent::run([&] { return reply.read<ForecastDTO>(); }).result().has_value();
    };
    const bench::Call here = [&] { return reply.read<ForecastDTO>().has_value(); };
    bench::runPaired(state, there, here);
}

} // namespace

// Rounds of about 20 ms each side.
BENCHMARK_CAPTURE(measure, today, std::string("today"))->Name("today")->Args({200, 0})->Iterations(40);
BENCHMARK_CAPTURE(measure, todayWide, std::string("todayWide"))->Name("todayWide")->Args({200, 0})->Iterations(40);
BENCHMARK_CAPTURE(measure, parcels, std::string("parcels"))->Name("parcels")->Args({100, 20})->Iterations(40);
BENCHMARK_CAPTURE(measure, forecast, std::string("forecast"))->Name("forecast")->Args({48, 10})->Iterations(40);
BENCHMARK_CAPTURE(measure, members, std::string("members"))->Name("members")->Args({100000, 0})->Iterations(20);
BENCHMARK(pooled)->Name("forecast.pooled")->Args({48, 10})->Iterations(40);

int main(int argc, char **argv)
{
    // The reader keeps its workspace on the application's thread, as in the program.
    bench::ensureApplication("bench_decode");
    if (argc == 6 && qstrcmp(argv[1], "child") == 0)
        return child(argv[2], QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt(), argv[5]);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
