// One poll of a large hub page as its page takes it: the reply text read into the record as
// LinkClient reads it (straight from the text, on the thread pool when it is long),
// compared with the record held, and, when it differs, the page's keyed rows updated; beside a
// bare QJsonDocument parse of the same text. The two take turns (bench::runPaired). Each poll
// differs from the one before in one row, as a live page's do:
// - pages.mail: 200 messages, one turning read;
// - pages.home: 100 devices, one's level moving;
// - pages.deck: 20 pages of 15 keys, the first page's keys shown, one key renamed.

#include "support/Application.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "support/Replies.h"

#include "client/KeyedList.h"
#include "wire/HomeMailRecords.h"
#include "wire/HubRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

using bench::replyText;

// The mailbox of a poll: `count` messages, the first read in every other poll.
QByteArray mailbox(int count, int poll)
{
    QJsonArray messages;
    for (int i = 0; i < count; ++i)
        messages.append(QJsonObject{{"id", QStringLiteral("18c2f%1").arg(i, 4, 16, QLatin1Char('0'))},
                                    {"from", QStringLiteral("Sender number %1").arg(i)},
                                    {"subject", QStringLiteral("A subject line of an ordinary length, %1").arg(i)},
                                    {"snippet", "Are we still on for Friday? I can bring the slides and the"},
                                    {"date", 1766046000.0 - i * 3600},
                                    {"unread", i == 0 ? poll % 2 == 0 : i % 4 == 0}});
    return replyText({{"connected", true}, {"needsSignIn", false}, {"unread", count / 4}, {"messages", messages}});
}

// The home of a poll: `count` devices in ten rooms, the first one's level moving.
QByteArray home(int count, int poll)
{
    QJsonArray devices;
    for (int i = 0; i < count; ++i)
        devices.append(QJsonObject{{"id", QStringLiteral("d-%1").arg(i)},
                                   {"name", QStringLiteral("Device %1").arg(i)},
                                   {"room", QStringLiteral("Room %1").arg(i % 10)},
                                   {"kind",
                                    i % 3 == 0       ? "light"
                                        : i % 3 == 1 ? "plug"
                                                     : "thermostat"},
                                   {"reply", "On at 40%"},
                                   {"level", i == 0 ? double(poll % 100) : 40.0},
                                   {"busy", false}});
    return replyText({{"connected", true}, {"devices", devices}});
}

// The deck of a poll: `pages` pages of 15 keys, the first key's title counting the polls.
QByteArray deck(int pages, int poll)
{
    QJsonArray list;
    for (int page = 0; page < pages; ++page) {
        QJsonArray keys;
        for (int slot = 0; slot < 15; ++slot)
            keys.append(QJsonObject{{"id", QStringLiteral("k-%1-%2").arg(page).arg(slot)},
                                    {"slot", slot},
                                    {"title",
                                     page == 0 && slot == 0 ? QStringLiteral("Poll %1").arg(poll)
                                                            : QStringLiteral("Key %1").arg(slot)},
                                    {"symbol", "camera.viewfinder"},
                                    {"color", slot}});
        list.append(QJsonObject{
            {"id", QStringLiteral("p-%1").arg(page)}, {"name", QStringLiteral("Page %1").arg(page)}, {"keys", keys}});
    }
    return replyText({{"pages", list}, {"message", ""}});
}

// A page's poll, over two replies taken in turn: decode, compare with the held record and, when
// it differs, hand the rows to the page's keyed list.
template<class Record, class Row>
void poll(benchmark::State &state, const std::function<QByteArray(int)> &reply,
          const std::function<QList<Row>(const Record &)> &rows)
{
    bench::ensureApplication("bench_pages");
    const QByteArray texts[] = {reply(0), reply(1)};
    std::optional<Record> first = bench::readReply<Record>(texts[1]);
    if (!first)
        return state.SkipWithError("the reply does not read");
    Record held = std::move(*first);
    KeyedList<Row> list;
    list.setRows(rows(held));
    int turn = 0;
    const auto ours = [&] {
        std::optional<Record> next = bench::readReply<Record>(texts[turn++ % 2]);
        if (!next || *next == held)
            return false;
        list.setRows(rows(*next));
        held = std::move(*next);
        return list.rowCount() > 0;
    };
    int parsed = 0;
    const auto baseline = [&] { return !QJsonDocument::fromJson(texts[parsed++ % 2]).isNull(); };
    bench::runPaired(state, ours, baseline);
    state.counters["textKiB"] = double(texts[0].size()) / 1024;
}

void mail(benchmark::State &state)
{
    poll<MailboxDTO, MailDTO>(
        state, [](int turn) { return mailbox(200, turn); }, [](const MailboxDTO &box) { return box.messages; });
}

void devices(benchmark::State &state)
{
    poll<HomeBoardDTO, HomeDeviceDTO>(
        state, [](int turn) { return home(100, turn); }, [](const HomeBoardDTO &board) { return board.devices; });
}

void deckPages(benchmark::State &state)
{
    poll<DeckDTO, DeckKeyDTO>(
        state, [](int turn) { return deck(20, turn); },
        [](const DeckDTO &record) { return record.pages.isEmpty() ? QList<DeckKeyDTO>() : record.pages.first().keys; });
}

} // namespace

BENCHMARK(mail)->Name("pages.mail")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(devices)->Name("pages.home")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(deckPages)->Name("pages.deck")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);

KX_BENCHMARK_MAIN()
