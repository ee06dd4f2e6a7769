// The remote screen's snapshot of a 3840 × 2160 desktop from the test computer (a process of its
// own): the time from asking for it to the decoded picture in place, beside a bare QImageReader
// decode of the same JPEG bytes, in alternating rounds; and the longest the main thread went
// without turning its event loop meanwhile (decoding runs on the pool, so that stall should stay
// far below the decode time).

#include "../tests/support/MemorySecretStore.h"
#include "areas/PointerArea.h"
#include "support/Application.h"
#include "support/ComputerProcess.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "support/StallWatch.h"

#include "client/LinkClient.h"
#include "control/RemoteScreenModel.h"
#include "platform/ScenePhase.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <QCoroTask>

#include <algorithm>
#include <optional>

namespace {

const QSize screenSize(3840, 2160);

// The test computer answering one 4K desktop, drawn and encoded once (the computer's own work is
// not the phone's), with a client paired to it in place.
struct Rig
{
    std::optional<bench::ComputerProcess> computer;
    std::unique_ptr<LinkClient> client;
    std::optional<LinkClient::Scope> clientInPlace;
    platform::ScenePhase phase;
    platform::ScenePhase::Scope phaseInPlace{phase};

    Rig()
    {
        bench::ensureApplication<QGuiApplication>("bench_snapshot");
        computer.emplace();
        if (!computer->started())
            return;
        client = std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>());
        while (client->isRestoring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!QCoro::waitFor(bench::succeeds(client->pair(computer->pairingCode()))))
            return;
        const QByteArray size = QByteArray::number(screenSize.width()) + ' ' + QByteArray::number(screenSize.height());
        if (computer->tell("recording off") && computer->tell("screen.fixed " + size))
            clientInPlace.emplace(*client);
    }

    bool ready() const { return clientInPlace.has_value(); }
};

void snapshot(benchmark::State &state)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    RemoteScreenModel screen;
    qint64 stall = 0;
    const auto fetch = [&] {
        const bench::StallWatch watch;
        QCoro::waitFor(screen.fetch());
        stall = std::max(stall, watch.longest());
        return screen.picture().size() == screenSize;
    };
    peer::PointerArea area;
    area.screenSize = screenSize;
    QByteArray jpeg = area.desktopJpeg();
    const auto decode = [&] {
        QBuffer buffer(&jpeg);
        QImageReader reader(&buffer);
        const QImage picture = reader.read();
        benchmark::DoNotOptimize(picture.constBits());
        return picture.size() == screenSize;
    };
    bench::runPaired(state, fetch, decode);
    state.counters["longest stall ms"] = double(stall);
}

} // namespace

BENCHMARK(snapshot)->Name("snapshot")->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
