// The share program's intake of 100 items: twenty 24-megapixel JPEGs, a 4K video (when ffmpeg can
// make one) and PDFs, through ShareModel::load(), beside the bare work it cannot avoid: decoding
// each JPEG scaled into the preview's box, one after another on one thread. Pairs run in
// alternating rounds (bench::runPaired). "first card ms" is the time from the start of the intake
// to the first pick, "stall ms" the longest the main thread went without turning its event loop.

#include "../tests/support/MemorySecretStore.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "support/StallWatch.h"

#include "kit/PictureDecoder.h"
#include "platform/LargeBuffers.h"
#include "share/ShareModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>

namespace {

constexpr int items = 100;
constexpr int photos = 20;
constexpr int rounds = 3;

QTemporaryDir &home()
{
    static QTemporaryDir folder;
    return folder;
}

void ensureApplication()
{
    static bool made = [] {
        platform::keepLargeBuffers();
        const QByteArray path = home().path().toUtf8();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/config");
        qputenv("XDG_CACHE_HOME", path + "/cache");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    (void)made;
    static int argc = 1;
    static char name[] = "bench_share";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

// The items, made once: the JPEGs first, then the video, then PDFs up to 100.
struct Items
{
    QStringList paths;
    QStringList jpegs;

    Items()
    {
        const QString folder = home().filePath(QStringLiteral("items"));
        QDir().mkpath(folder);
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 6000, 4000);
        sky.setColorAt(0, QColor(0x2a, 0x5d, 0xaf));
        sky.setColorAt(1, QColor(0xf0, 0xc0, 0x8e));
        painter.fillRect(photo.rect(), sky);
        painter.end();
        for (int i = 0; i < photos; ++i) {
            const QString path = folder + QStringLiteral("/IMG_%1.jpeg").arg(i, 4, 10, QLatin1Char('0'));
            photo.save(path, "JPEG", 90);
            jpegs << path;
        }
        paths = jpegs;
        const QString video = folder + QStringLiteral("/clip.mp4");
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=3840x2160:rate=30", "-t", "2",
                      "-pix_fmt", "yuv420p", video});
        if (ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
            paths << video;
        while (paths.size() < items) {
            const QString path = folder + QStringLiteral("/Report %1.pdf").arg(paths.size());
            QFile pdf(path);
            if (pdf.open(QIODevice::WriteOnly))
                pdf.write(QByteArray("%PDF-1.4\n") + QByteArray(200 * 1024, 'x'));
            paths << path;
        }
    }
};

const Items &theItems()
{
    static const Items made;
    return made;
}

void intakeVsDecodes(benchmark::State &state)
{
    ensureApplication();
    const Items &made = theItems();
    const auto store = std::make_shared<MemorySecretStore>();
    qint64 stall = 0;
    qint64 firstCard = 0;
    bench::runPaired(
        state,
        [&] {
            ShareModel model(store);
            QElapsedTimer since;
            since.start();
            QObject::connect(&model, &ShareModel::picksChanged, [&] {
                if (model.count() == 1)
                    firstCard = std::max(firstCard, since.elapsed());
            });
            const bench::StallWatch watch;
            QCoro::waitFor(model.load(share::providersOf(made.paths)));
            stall = std::max(stall, watch.longest());
            const bool whole = model.count() == made.paths.size();
            model.cancel();
            return whole;
        },
        [&] {
            for (const QString &path : made.jpegs) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly) || kit::decodePicture(file, {128, QSize(700, 700)}).isNull())
                    return false;
            }
            return true;
        },
        1);
    state.counters["stall ms"] = double(stall);
    state.counters["first card ms"] = double(firstCard);
    state.counters["items"] = double(made.paths.size());
}

} // namespace

BENCHMARK(intakeVsDecodes)->Iterations(rounds)->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
