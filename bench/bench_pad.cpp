// The trackpad sender's pump against the test computer (a process of its own) at a link latency
// of 2, 20 and 100 ms, fed 120 pointer moves a second: the pad requests it sends a second, beside
// a bare loop that sends one call after another for as long, the two taking turns round after
// round. The pump should keep up with the bare loop (one request in flight, never more) and never
// send more requests than moves; "share" is the pump's rate over the bare loop's, per round.

#include "../tests/support/MemorySecretStore.h"
#include "support/Application.h"
#include "support/ComputerProcess.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "client/LinkClient.h"
#include "control/PadSender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int movesPerSecond = 120;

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

// The test computer at `latency` ms with a client paired to it, installed as the program's one.
struct Rig
{
    std::optional<bench::ComputerProcess> computer;
    std::unique_ptr<LinkClient> client;
    std::optional<LinkClient::Scope> clientInPlace;

    explicit Rig(int latency)
    {
        bench::ensureApplication("bench_pad");
        computer.emplace();
        if (!computer->started())
            return;
        client = std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>());
        while (client->isRestoring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!QCoro::waitFor(bench::succeeds(client->pair(computer->pairingCode()))))
            return;
        if (!computer->tell("recording off") || !computer->tell("pointer.latency " + QByteArray::number(latency)))
            return;
        clientInPlace.emplace(*client);
    }

    bool ready() const { return clientInPlace.has_value(); }

    // Requests a second of what `run` sent; nothing when it failed.
    std::optional<double> rate(const std::function<bool()> &run)
    {
        if (!computer->tell("pointer.calls"))
            return std::nullopt;
        QElapsedTimer clock;
        clock.start();
        if (!run())
            return std::nullopt;
        const qint64 elapsedMs = clock.elapsed();
        const auto calls = computer->ask("pointer.calls");
        if (!calls)
            return std::nullopt;
        return calls->toDouble() * 1000 / double(std::max<qint64>(elapsedMs, 1));
    }
};

// The pump: 120 moves a second for a second, then until the last request is answered.
bool pumpFor(PadSender &sender)
{
    QEventLoop loop;
    int moves = 0;
    QTimer input;
    input.setInterval(1000 / movesPerSecond);
    QObject::connect(&input, &QTimer::timeout, [&] {
        sender.moveRaw(1, 0);
        if (++moves == movesPerSecond) {
            input.stop();
            loop.quit();
        }
    });
    input.start();
    loop.exec();
    while (sender.isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

// The bare loop: one "pad.move" after another, each awaited, for a second.
bool bareFor(LinkClient &client)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000)
        if (!QCoro::waitFor(padMove(&client)))
            return false;
    return true;
}

// One iteration is a round: a second of each, the side that goes first changing every round.
void pump(benchmark::State &state)
{
    Rig rig(int(state.range(0)));
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    PadSender sender(nullptr);
    std::vector<double> pumped, bare, shares;
    bool pumpFirst = true;
    for (auto _ : state) {
        std::optional<double> ours, baseline;
        const auto runPump = [&] { ours = rig.rate([&] { return pumpFor(sender); }); };
        const auto runBare = [&] { baseline = rig.rate([&] { return bareFor(*rig.client); }); };
        if (pumpFirst) {
            runPump();
            runBare();
        } else {
            runBare();
            runPump();
        }
        pumpFirst = !pumpFirst;
        if (!ours || !baseline)
            return state.SkipWithError("a call failed");
        pumped.push_back(*ours);
        bare.push_back(*baseline);
        shares.push_back(*ours / std::max(*baseline, 1e-3));
    }
    bench::setSpread(state, "requests/s", pumped);
    bench::setSpread(state, "bare requests/s", bare);
    bench::setSpread(state, "share", shares);
}

} // namespace

BENCHMARK(pump)->Name("pump")->Arg(2)->Arg(20)->Arg(100)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
