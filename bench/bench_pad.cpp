// The trackpad sender's pump against the test computer at a link latency of 2, 20 and 100 ms,
// fed 120 pointer moves a second: the pad requests it sends a second, beside a bare loop that
// sends one call after another for as long. The pump should keep up with the bare loop (one
// request in flight, never more) and never send more requests than moves.

#include "../tests/support/MemorySecretStore.h"
#include "TestComputer.h"
#include "areas/PointerArea.h"
#include "support/Application.h"
#include "support/RatioReporter.h"

#include "client/LinkClient.h"
#include "control/PadSender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTask>

namespace {

constexpr int movesPerSecond = 120;
constexpr int seconds = 1;

QCoro::Task<bool> padMove(LinkClient *client)
{
    try {
        JSONObject params;
        params.emplace(QStringLiteral("dx"), 1.0);
        params.emplace(QStringLiteral("dy"), 0.0);
        co_await client->call<NoteDTO>(QStringLiteral("pad.move"), params, PadSender::padTimeout);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// A test computer at `latency` ms with a client paired to it, installed as the program's one.
struct Rig
{
    std::unique_ptr<peer::TestComputer> computer;
    peer::PointerArea *area = nullptr;
    std::unique_ptr<LinkClient> client;
    std::optional<LinkClient::Scope> clientInPlace;

    explicit Rig(int latency)
    {
        bench::ensureApplication("bench_pad");
        computer = std::make_unique<peer::TestComputer>();
        area = &computer->area<peer::PointerArea>();
        if (!computer->start({peer::Role::Computer})) {
            computer.reset();
            return;
        }
        client = std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>());
        while (client->isRestoring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!QCoro::waitFor(bench::succeeds(client->pair(computer->pairingCode())))) {
            computer.reset();
            return;
        }
        computer->setRecording(false);
        area->setLatency(latency);
        clientInPlace.emplace(*client);
    }

    bool ready() const { return computer != nullptr; }
};

void report(benchmark::State &state, qsizetype requests, qint64 elapsedMs)
{
    state.counters["requests/s"] = double(requests) * 1000 / double(std::max<qint64>(elapsedMs, 1));
}

// Each iteration's requests and time, summed.
struct Tally
{
    qsizetype requests = 0;
    qint64 elapsedMs = 0;
};

// The pump: 120 moves a second for a second, then until the last request is answered.
void pump(benchmark::State &state)
{
    Rig rig(int(state.range(0)));
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    PadSender sender(nullptr);
    Tally tally;
    for (auto _ : state) {
        rig.area->clear();
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        int moves = 0;
        QTimer input;
        input.setInterval(1000 / movesPerSecond);
        QObject::connect(&input, &QTimer::timeout, [&] {
            sender.moveRaw(1, 0);
            if (++moves == movesPerSecond * seconds) {
                input.stop();
                loop.quit();
            }
        });
        input.start();
        loop.exec();
        while (sender.isBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tally.requests += rig.area->calls().size();
        tally.elapsedMs += clock.elapsed();
    }
    report(state, tally.requests, tally.elapsedMs);
}

// The bare loop: one "pad.move" after another, each awaited, for a second.
void pumpBaseline(benchmark::State &state)
{
    Rig rig(int(state.range(0)));
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    Tally tally;
    for (auto _ : state) {
        rig.area->clear();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000)
            if (!QCoro::waitFor(padMove(rig.client.get())))
                return state.SkipWithError("a call failed");
        tally.requests += rig.area->calls().size();
        tally.elapsedMs += clock.elapsed();
    }
    report(state, tally.requests, tally.elapsedMs);
}

void latencies(benchmark::internal::Benchmark *b)
{
    for (const int64_t ms : {2, 20, 100})
        b->Arg(ms);
    b->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(pump)->Name("pump")->Apply(latencies);
BENCHMARK(pumpBaseline)->Name("pump.baseline")->Apply(latencies);

KX_BENCHMARK_MAIN()
