// A chat screenshot made ready to send (decoded within bounds, turned upright, fitted to 1600 on
// its longer side, encoded as JPEG at quality 80) beside a bare QImageReader read of the same file
// scaled to the same size, which encodes nothing:
// picture:0 is a 12 MP JPEG (4000 × 3000), picture:1 a 40 MP PNG (7744 × 5164).
// - shot/picture:N: time per picture, both sides in alternating rounds
//   (bench::runPaired; the work runs on the calling thread, so its CPU is the process's);
// - shot.peak/picture:N: the growth of the resident peak over one picture, ours ("peak MiB") and
//   the bare read's ("base peak MiB"), and their ratio; large buffers are mapped on their own
//   (M_MMAP_THRESHOLD), so what one call freed does not hide the next call's peak.

#include "support/Application.h"
#include "support/PairedRuns.h"
#include "support/PeakMemory.h"
#include "support/RatioReporter.h"
#include "wingman/WingmanShot.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <malloc.h>

#include <random>

namespace {

// A photo-like picture: a gradient with noise, so it neither compresses to nothing nor is all noise.
QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random() % 24);
            line[x] = qRgb((x * 255 / size.width() + grain) % 256, (y * 255 / size.height() + grain) % 256,
                           (128 + grain) % 256);
        }
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

const QByteArray &file(int which)
{
    // Every large buffer mapped on its own and handed back when freed, so the resident peak
    // measures each call rather than what earlier calls left in the heap.
    static const bool mapped = mallopt(M_MMAP_THRESHOLD, 64 * 1024) == 1;
    Q_UNUSED(mapped);
    bench::ensureApplication<QGuiApplication>("bench_wingman");
    static const QByteArray jpeg = encoded(photo({4000, 3000}), "jpeg", 92);
    static const QByteArray png = encoded(photo({7744, 5164}), "png", 50);
    return which == 0 ? jpeg : png;
}

bool ours(const QByteArray &bytes)
{
    const std::optional<wingman::PreparedShot> shot = wingman::prepareShot(bytes);
    return shot && !shot->jpeg.isEmpty();
}

bool bare(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(wingman::pictureLimitMiB);
    reader.setScaledSize(reader.size().scaled(wingman::longestSide, wingman::longestSide, Qt::KeepAspectRatio));
    return !reader.read().isNull();
}

void shot(benchmark::State &state)
{
    const QByteArray &bytes = file(int(state.range(0)));
    bench::runPaired(
        state, [&bytes] { return ours(bytes); }, [&bytes] { return bare(bytes); }, 400);
}

// The growth of the resident peak over one call of `work`, in MiB.
template<class Work>
double peakGrowthMiB(Work work)
{
    if (!bench::resetPeak())
        return -1;
    const qint64 before = bench::statusKiB("VmRSS:");
    if (!work())
        return -1;
    return double(bench::statusKiB("VmHWM:") - before) / 1024;
}

void shotPeak(benchmark::State &state)
{
    const QByteArray &bytes = file(int(state.range(0)));
    double mine = 0;
    double base = 0;
    for (auto _ : state) {
        base = peakGrowthMiB([&bytes] { return bare(bytes); });
        mine = peakGrowthMiB([&bytes] { return ours(bytes); });
    }
    if (mine < 0 || base < 0)
        return state.SkipWithError("the peak could not be measured");
    state.counters["peak MiB"] = mine;
    state.counters["base peak MiB"] = base;
    state.counters["peak ratio"] = mine / std::max(base, 0.1);
    state.counters["file MiB"] = double(bytes.size()) / (1024 * 1024);
}

void pictures(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("picture")->Arg(0)->Arg(1);
}

} // namespace

BENCHMARK(shot)->Name("shot")->Apply(pictures)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(shotPeak)->Name("shot.peak")->Apply(pictures)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
