// The remote screen's snapshot of a 3840 × 2160 desktop from the test computer: the time from
// asking for it to the decoded picture in place, beside a bare QImageReader decode of the same
// JPEG bytes, and the longest the main thread went without turning its event loop meanwhile
// (decoding runs on the pool, so that stall should stay far below the decode time). The test
// computer shares the main thread and seals its reply there, which the stall includes.

#include "../tests/support/MemorySecretStore.h"
#include "TestComputer.h"
#include "areas/PointerArea.h"
#include "support/Application.h"
#include "support/RatioReporter.h"

#include "client/LinkClient.h"
#include "control/RemoteScreenModel.h"
#include "platform/ScenePhase.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>

namespace {

const QSize screenSize(3840, 2160);

// A test computer drawing a 4K desktop, with a client paired to it in place.
struct Rig
{
    std::unique_ptr<peer::TestComputer> computer;
    peer::PointerArea *area = nullptr;
    std::unique_ptr<LinkClient> client;
    std::optional<LinkClient::Scope> clientInPlace;
    platform::ScenePhase phase;
    platform::ScenePhase::Scope phaseInPlace{phase};

    Rig()
    {
        bench::ensureApplication<QGuiApplication>("bench_snapshot");
        computer = std::make_unique<peer::TestComputer>();
        area = &computer->area<peer::PointerArea>();
        area->screenSize = screenSize;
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
        // Drawn and encoded once: the computer's own work is not the phone's.
        const QJsonObject reply{{QStringLiteral("jpeg"), area->screenText()}};
        computer->handle(QStringLiteral("screen.get"),
                         [reply](const peer::Call &) { return peer::Outcome::success(reply); });
        clientInPlace.emplace(*client);
    }

    bool ready() const { return computer != nullptr; }
};

// The longest gap between turns of the event loop while it is measured.
class StallWatch
{
public:
    StallWatch()
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start()
    {
        m_since.start();
        m_tick.start();
    }
    qint64 stop()
    {
        m_tick.stop();
        return std::max(m_longest, m_since.elapsed());
    }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

void snapshot(benchmark::State &state)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    RemoteScreenModel screen;
    qint64 stall = 0;
    for (auto _ : state) {
        StallWatch watch;
        watch.start();
        QCoro::waitFor(screen.fetch());
        stall = std::max(stall, watch.stop());
        if (screen.picture().size() != screenSize)
            return state.SkipWithError("no picture");
    }
    state.counters["longest stall ms"] = double(stall);
}

void snapshotBaseline(benchmark::State &state)
{
    bench::ensureApplication<QGuiApplication>("bench_snapshot");
    peer::PointerArea area;
    area.screenSize = screenSize;
    QByteArray jpeg = area.desktopJpeg();
    for (auto _ : state) {
        QBuffer buffer(&jpeg);
        QImageReader reader(&buffer);
        const QImage picture = reader.read();
        if (picture.size() != screenSize)
            return state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture.constBits());
    }
}

} // namespace

BENCHMARK(snapshot)->Name("snapshot")->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(snapshotBaseline)->Name("snapshot.baseline")->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
