// A photo's text read as the photo tab reads it, over the packs of all 21 languages at once,
// beside a bare Tesseract read of the same picture with the English pack alone (same engine,
// same layout analysis). The picture is a 1600 × 1200 page of six printed lines.
// Each read runs in a child process of its own, so one's heap and threads are not another's: the
// picture is drawn first (not counted), then "us" is the wall time of the read (the engine's
// loading included, as it is part of every read), "cpu_us" the whole process's CPU over it
// (Tesseract's OpenMP threads included) and "peak_MiB" the growth of its peak resident size. The
// two sides take turns round after round, each going first in turn; ratios are the medians of the
// rounds' ratios, with their range.

#include "support/ChildRuns.h"
#include "support/PeakMemory.h"
#include "support/RatioReporter.h"

#include "translate/PhoneTranslator.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cstdio>
#include <functional>

namespace {

QImage page()
{
    const QList<QString> lines{"Soup of the day",   "Fresh bread every morning", "Coffee and tea",
                               "Closed on Sundays", "Ask us about our cakes",    "Thank you for coming"};
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(120, 200 + 150 * i, lines.at(i));
    return picture;
}

bool ours(const QImage &picture)
{
    return !PhoneTranslator::read(picture).isEmpty();
}

bool englishAlone(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    tesseract::TessBaseAPI engine;
    engine.SetVariable("debug_file", "/dev/null");
    if (engine.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return false;
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    if (engine.Recognize(nullptr) != 0)
        return false;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    int lines = 0;
    if (line) {
        do {
            const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
            lines += text != nullptr;
        } while (line->Next(tesseract::RIL_TEXTLINE));
    }
    return lines > 0;
}

int child(const char *side)
{
    const QImage picture = page();
    const std::function<bool(const QImage &)> read = qstrcmp(side, "ours") == 0 ? ours : englishAlone;
    const qint64 before = bench::statusKiB("VmRSS:");
    if (!bench::resetPeak())
        return 1;
    const double cpu = bench::processCpuUs();
    QElapsedTimer clock;
    clock.start();
    if (!read(picture))
        return 1;
    const double wallUs = double(clock.nsecsElapsed()) / 1000;
    std::printf("%f %f %f\n", wallUs, bench::processCpuUs() - cpu, double(bench::statusKiB("VmHWM:") - before) / 1024);
    return 0;
}

void photo(benchmark::State &state)
{
    const QString sides[] = {QStringLiteral("ours"), QStringLiteral("english")};
    std::vector<std::vector<double>> measured[2];
    std::vector<double> wallRatios, cpuRatios, peakRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        std::vector<double> round[2];
        for (int step = 0; step < 2; ++step) {
            const int side = oursFirst ? step : 1 - step;
            const std::optional<std::vector<double>> got = bench::runChild({sides[side]}, 3);
            if (!got)
                return state.SkipWithError("a child failed");
            round[side] = *got;
            measured[side].push_back(*got);
        }
        oursFirst = !oursFirst;
        wallRatios.push_back(round[0][0] / std::max(round[1][0], 1.0));
        cpuRatios.push_back(round[0][1] / std::max(round[1][1], 1.0));
        peakRatios.push_back(round[0][2] / std::max(round[1][2], 0.01));
    }
    const auto medianOf = [&measured](int side, size_t field) {
        std::vector<double> values;
        for (const std::vector<double> &one : measured[side])
            values.push_back(one[field]);
        return bench::median(values);
    };
    // The names RatioReporter's paired table reads.
    state.counters["us"] = medianOf(0, 0);
    state.counters["base_us"] = medianOf(1, 0);
    state.counters["cpu_us"] = medianOf(0, 1);
    state.counters["base_cpu_us"] = medianOf(1, 1);
    state.counters["peak_MiB"] = medianOf(0, 2);
    state.counters["base_peak_MiB"] = medianOf(1, 2);
    bench::setSpread(state, "ratio", wallRatios);
    bench::setSpread(state, "cpu_ratio", cpuRatios);
    bench::setSpread(state, "peak_ratio", peakRatios);
}

} // namespace

BENCHMARK(photo)->Iterations(6)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "child") == 0)
        return child(argv[2]);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
