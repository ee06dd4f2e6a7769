// The camera screen's live picture against the test computer in a process of its own:
// - camera.frame/<width>/<height>: per frame shown, the screen's time and the whole process's CPU
//   (asking, opening the reply, decoding the JPEG on the pool, placing the picture) beside a bare
//   QImage decode of the same JPEG on the main thread. The two take turns (bench::runPaired); the computer answers
//   each "camera.get" at once with a new frame.
// - camera.view/<width>/<height>: per frame shown, the whole process's CPU of the camera screen in
//   a window of a phone's size (the model's work above, then drawing the picture in the live view
//   and the window's frame that shows it), beside a bare decode-and-show: the same JPEG decoded on
//   the main thread and drawn fitted into an image the size of the live view, the least a view
//   does to show a frame. The computer answers each "camera.get" at once, so the screen may take
//   pictures no frame shows: their work counts against the frames shown.
// - camera.cpu/answering and camera.cpu/holding: the whole process's CPU per second of the screen
//   with a computer answering at once, beside one that holds each call until it has a new frame
//   (and never has), as a real camera does between frames.

#include "../tests/support/FakeAudioInput.h"
#include "../tests/support/FakeAudioIo.h"
#include "../tests/support/FakeAudioSession.h"
#include "../tests/support/FakeNotifier.h"
#include "../tests/support/FakePermissions.h"
#include "../tests/support/MemorySecretStore.h"
#include "areas/CameraArea.h"
#include "support/Application.h"
#include "support/ComputerProcess.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "camera/CameraAlerts.h"
#include "camera/CameraScreenModel.h"
#include "camera/CameraSound.h"
#include "client/LinkClient.h"
#include "kit/ViewEngine.h"
#include "platform/ScenePhase.h"
#include "platform/Shared.h"

#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "KestrelModules.h"

namespace {

// The yard as the computer's camera sees it, at `size`, as a JPEG.
QByteArray yardJpeg(QSize size)
{
    peer::CameraArea area;
    area.frameSize = size;
    return area.frameJpeg(QDateTime::currentDateTime());
}

// A test computer whose camera answers each "camera.get" at once with a new frame of `jpeg`, or,
// without one, holds each call after the first until a frame it never has; a client paired with
// it in place, and the screen on view: its model alone, or the camera screen in a window of a
// phone's size, as the program shows it.
struct Rig
{
    enum class View { ModelAlone, Window };

    std::optional<bench::ComputerProcess> computer;
    std::unique_ptr<LinkClient> client;
    std::optional<LinkClient::Scope> clientInPlace;
    platform::ScenePhase phase;
    platform::ScenePhase::Scope phaseInPlace{phase};
    FakeNotifier notifier;
    FakeAudioSession session;
    FakeAudioIo speaker;
    FakeAudioInputs microphones;
    FakePermissions permissions;
    std::optional<platform::InPlace<CameraAlerts>> alerts;
    std::optional<platform::InPlace<CameraSound>> sound;
    std::unique_ptr<CameraScreenModel> model;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *livePicture = nullptr;
    CameraScreenModel *screen = nullptr;

    // With `frameSize`, the computer answers each call with a new frame of that size.
    explicit Rig(std::optional<QSize> frameSize, View view = View::ModelAlone)
    {
        bench::ensureApplication<QGuiApplication>("bench_camera");
        static const bool drawnAsTheProgramDraws = [] {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            QQuickStyle::setStyle(QStringLiteral("Basic"));
            return true;
        }();
        Q_UNUSED(drawnAsTheProgramDraws);
        computer.emplace();
        if (!computer->started())
            return;
        if (frameSize
            && !computer->tell("camera.fixed " + QByteArray::number(frameSize->width()) + ' '
                               + QByteArray::number(frameSize->height())))
            return;
        client = std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>());
        while (client->isRestoring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!QCoro::waitFor(bench::succeeds(client->pair(computer->pairingCode()))))
            return;
        if (!computer->tell("recording off"))
            return;
        clientInPlace.emplace(*client);
        if (view == View::ModelAlone) {
            model = std::make_unique<CameraScreenModel>();
            model->appear();
            screen = model.get();
        } else {
            showScreen();
        }
    }

    ~Rig()
    {
        if (model)
            model->disappear();
        model.reset();
        window.reset();
        engine.reset();
        QCoreApplication::processEvents();
    }

    bool ready() const { return screen != nullptr; }

    // Turns the event loop until the screen takes its next picture and, in a window, until the
    // window has drawn a frame since; false after 5 s without.
    bool nextPicture()
    {
        QEventLoop loop;
        bool pictured = false;
        QTimer late;
        late.setSingleShot(true);
        QObject::connect(&late, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        QObject::connect(screen, &CameraScreenModel::pictureChanged, &loop, [this, &loop, &pictured] {
            pictured = true;
            if (!window)
                loop.exit(0);
        });
        if (window)
            QObject::connect(window.get(), &QQuickWindow::frameSwapped, &loop, [&loop, &pictured] {
                if (pictured)
                    loop.exit(0);
            });
        late.start(5000);
        return loop.exec() == 0;
    }

    // The live view's size in the window's pixels.
    QSize viewSize() const
    {
        const qreal pixels = window->effectiveDevicePixelRatio();
        return QSize(qRound(livePicture->width() * pixels), qRound(livePicture->height() * pixels));
    }

private:
    void showScreen()
    {
        alerts.emplace();
        sound.emplace();
        engine = std::make_unique<QQmlEngine>();
        ViewEngine::setUp(*engine);
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport Kestrel.Camera\n"
                          "Window { width: 390; height: 844; visible: true\n"
                          "  CameraScreen { anchors.fill: parent } }",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            std::fprintf(stderr, "bench_camera: %s\n", qPrintable(component.errorString()));
            return;
        }
        QQuickItem *page = find(window->contentItem(), QStringLiteral("cameraScreen"));
        livePicture = find(window->contentItem(), QStringLiteral("livePicture"));
        CameraScreenModel *shown = page ? page->property("model").value<CameraScreenModel *>() : nullptr;
        if (!shown || !livePicture)
            return;
        screen = shown;
        // Until the first picture shows, at its place.
        if (!nextPicture())
            screen = nullptr;
    }

    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }
};

void frame(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const QByteArray jpeg = yardJpeg(size);
    Rig rig(size);
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    bench::runPaired(
        state, [&rig, size] { return rig.nextPicture() && rig.screen->picture().size() == size; },
        [&jpeg, size] {
            const QImage picture = QImage::fromData(jpeg, "JPEG");
            benchmark::DoNotOptimize(picture.constBits());
            return picture.size() == size;
        });
}

void view(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const QByteArray jpeg = yardJpeg(size);
    Rig rig(size, Rig::View::Window);
    if (!rig.ready())
        return state.SkipWithError("no camera screen");
    QImage shown(rig.viewSize(), QImage::Format_ARGB32_Premultiplied);
    const QRect fitted = [&] {
        const QSize fit = size.scaled(shown.size(), Qt::KeepAspectRatio);
        return QRect(QPoint((shown.width() - fit.width()) / 2, (shown.height() - fit.height()) / 2), fit);
    }();
    int framesShown = 0;
    const qint64 firstPicture = rig.screen->frame().value_or(0);
    bench::runPaired(
        state,
        [&rig, &framesShown, size] {
            ++framesShown;
            return rig.nextPicture() && rig.screen->picture().size() == size;
        },
        [&jpeg, &shown, fitted, size] {
            const QImage picture = QImage::fromData(jpeg, "JPEG");
            QPainter painter(&shown);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(fitted, picture);
            return picture.size() == size;
        },
        200);
    // How many pictures the screen took for each frame that showed one.
    state.counters["pictures_per_frame"] = double(rig.screen->frame().value_or(0) - firstPicture) / framesShown;
}

// The whole process's CPU milliseconds per second of wall time, over rounds of a quarter second.
void cpu(benchmark::State &state, bool answering)
{
    Rig rig(answering ? std::optional<QSize>(QSize(640, 480)) : std::nullopt);
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    std::vector<double> perSecond, frames;
    for (auto _ : state) {
        const qint64 before = rig.screen->frame().value_or(0);
        const double wall = bench::wallUs();
        const double cpuUs = bench::processCpuUs();
        QEventLoop loop;
        QTimer::singleShot(250, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = (bench::wallUs() - wall) / 1e6;
        perSecond.push_back((bench::processCpuUs() - cpuUs) / 1e3 / seconds);
        frames.push_back(double(rig.screen->frame().value_or(0) - before) / seconds);
    }
    state.counters["cpu_ms_per_s"] = bench::median(perSecond);
    state.counters["frames_per_s"] = bench::median(frames);
}

} // namespace

BENCHMARK(frame)
    ->Name("camera.frame")
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(view)
    ->Name("camera.view")
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Iterations(15)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cpu, answering, true)->Name("camera.cpu/answering")->Iterations(12)->UseRealTime();
BENCHMARK_CAPTURE(cpu, holding, false)->Name("camera.cpu/holding")->Iterations(12)->UseRealTime();

KX_BENCHMARK_MAIN()
