// Decoding large method results the whole way a reply takes (the opened reply's text read as the
// record its caller wants, as LinkClient reads it), paired in alternating rounds with a bare
// QJsonDocument parse of the same text. todayWide holds an integer beyond 2^53, which only a tree
// with exact integers keeps; members reads a record of many members in descending order straight
// from text, whose cost must grow with the members, not with their square.
//
// Besides time, each benchmark reports peakKiB and base_peakKiB: the most heap bytes held at once
// during one decode (ours, then the bare parse) beyond those held before it, counted by the malloc
// family below (Qt's containers allocate with malloc, not operator new), and their ratio
// peak_ratio. textKiB is the size of the reply text.

#include "link/LinkSession.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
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
#include <cerrno>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

namespace {

bool counting = false;
long long heldBytes = 0;
long long peakBytes = 0;

void *held(void *block)
{
    if (counting && block) {
        heldBytes += static_cast<long long>(malloc_usable_size(block));
        peakBytes = std::max(peakBytes, heldBytes);
    }
    return block;
}

void released(void *block)
{
    if (counting && block)
        heldBytes -= static_cast<long long>(malloc_usable_size(block));
}

// Peak heap bytes of one call of `work`, relative to what was held when it started.
template<class Work>
double peakKiB(Work work)
{
    heldBytes = peakBytes = 0;
    counting = true;
    work();
    counting = false;
    return double(peakBytes) / 1024;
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

const QString requestId = QStringLiteral("5E0C1A52-7E0B-4F51-9C54-1B2D5E6A7F80");

// The opened reply text of a call whose result is `result`.
QByteArray replyText(const QJsonObject &result)
{
    const QJsonObject envelope{{"id", requestId}, {"ok", true}, {"result", result}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

// Ours and the bare parse of `text` in alternating rounds, then the peak heap of one call of each.
template<class Decode>
void measure(benchmark::State &state, const QByteArray &text, Decode decode)
{
    const bench::Call ours = [&] { return decode().has_value(); };
    const bench::Call bare = [&] { return !QJsonDocument::fromJson(text).isNull(); };
    bench::runPaired(state, ours, bare);
    const double peak = peakKiB([&] { benchmark::DoNotOptimize(decode()); });
    const double basePeak = peakKiB([&] { benchmark::DoNotOptimize(QJsonDocument::fromJson(text)); });
    state.counters["textKiB"] = double(text.size()) / 1024;
    state.counters["peakKiB"] = peak;
    state.counters["base_peakKiB"] = basePeak;
    state.counters["peak_ratio"] = peak / basePeak;
}

// A reply read as LinkClient reads one.
template<class T>
void measureReply(benchmark::State &state, const QByteArray &text)
{
    const OpenedReply reply{text, requestId};
    measure(state, text, [&] { return reply.read<T>(); });
}

QByteArray todayText(benchmark::State &state)
{
    return replyText(todayResult(int(state.range(0))));
}
QByteArray parcelsText(benchmark::State &state)
{
    return replyText(parcelsResult(int(state.range(0)), int(state.range(1))));
}
QByteArray forecastText(benchmark::State &state)
{
    return replyText(forecastResult(int(state.range(0)), int(state.range(1))));
}

QByteArray membersText(benchmark::State &state)
{
    QByteArray text = "{";
    for (int i = int(state.range(0)); i > 0; --i)
        text += "\"k" + QByteArray::number(i).rightJustified(8, '0') + "\":" + QByteArray::number(i) + ',';
    return text + "\"big\":9007199254740993}";
}

void members(benchmark::State &state)
{
    const QByteArray text = membersText(state);
    measure(state, text, [&] { return wire::tryDecode<QMap<QString, qint64>>(text); });
}

void today(benchmark::State &state)
{
    measureReply<TodayDTO>(state, todayText(state));
}
// The same reply with one integer beyond 2^53 in it.
void todayWide(benchmark::State &state)
{
    QJsonObject result = todayResult(int(state.range(0)));
    result.insert("sequence", qint64(9007199254740993));
    measureReply<TodayDTO>(state, replyText(result));
}
void parcels(benchmark::State &state)
{
    measureReply<ParcelsDTO>(state, parcelsText(state));
}
void forecast(benchmark::State &state)
{
    measureReply<ForecastDTO>(state, forecastText(state));
}

// The cost of reading a reply on the thread pool rather than here, as LinkClient does from
// LinkClient::readElsewhereFrom: the hand-over and back, beside the same read here.
void pooled(benchmark::State &state)
{
    const OpenedReply reply{forecastText(state), requestId};
    const bench::Call there = [&] {
        return QtConcurrent::run([&] { return reply.read<ForecastDTO>(); }).result().has_value();
    };
    const bench::Call here = [&] { return reply.read<ForecastDTO>().has_value(); };
    bench::runPaired(state, there, here);
}

} // namespace

// Rounds of about 20 ms each side.
BENCHMARK(today)->Name("today")->Arg(200)->Iterations(40);
BENCHMARK(todayWide)->Name("todayWide")->Arg(200)->Iterations(40);
BENCHMARK(parcels)->Name("parcels")->Args({100, 20})->Iterations(40);
BENCHMARK(forecast)->Name("forecast")->Args({48, 10})->Iterations(40);
BENCHMARK(members)->Name("members")->Arg(100000)->Iterations(20);
BENCHMARK(pooled)->Name("forecast.pooled")->Args({48, 10})->Iterations(40);

KX_BENCHMARK_MAIN()
