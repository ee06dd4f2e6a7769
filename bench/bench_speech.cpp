// The phone's voice on texts of 1 KB, 30 KB and 300 KB: time to first sound, CPU and peak memory.
// - ours: EspeakUtterance as the program speaks, its player taking the samples as fast as they
//   come (every millisecond, where the program's takes what the sound output has room for); first
//   sound is the first samples the player gets, and the run goes on to the end of the text, so its
//   peak covers the whole speech;
// - baseline: espeak-ng's bare synthesis of the whole text into memory, piece by piece, as the
//   voice did before it played anything (without the WAV copy it made of it); its first sound is
//   the moment the whole is in memory.
// Each measurement runs in a child process of its own, so one's heap is not another's: the
// voice is made ready first (not counted), then "first us" is from speak() to the first sound,
// "CPU us" the whole process's CPU over the run (the synthesis' thread included) and "peak MiB"
// the growth of its peak resident size over the run. The two sides take turns round after round,
// each going first in turn; ratios are the medians of the rounds' ratios, with their range.

#include "support/PairedRuns.h"
#include "support/PeakMemory.h"
#include "support/RatioReporter.h"

#include "platform/EspeakVoice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString language = QStringLiteral("en-GB");

// About `bytes` of plain prose, cut at a word.
QString textOf(int bytes)
{
    const QString sentences = QStringLiteral(
        "The quick brown fox jumps over the lazy dog by the river. Seven tall ships sailed past the harbour "
        "before noon, and nobody on the pier said a word. Would you like the report on your desk by Friday, "
        "or is Monday soon enough? ");
    QString text = sentences.repeated(bytes / int(sentences.size()) + 1).left(bytes);
    return text.left(text.lastIndexOf(u' ')).trimmed();
}

double processCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Takes everything that came, every millisecond, and says when the first samples came.
class TakingPlayer final : public platform::SoundPlayer
{
public:
    TakingPlayer(std::shared_ptr<platform::SpeechStream> speech, std::function<void()> firstSound)
        : m_speech(std::move(speech)), m_firstSound(std::move(firstSound))
    {
        m_taking.setInterval(1);
        m_taking.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_taking, &QTimer::timeout, this, [this] { take(); });
    }

    void play() override { m_taking.start(); }
    void stop() override { m_taking.stop(); }

private:
    void take()
    {
        if (!m_speech->take(m_speech->available()).isEmpty() && m_firstSound)
            std::exchange(m_firstSound, nullptr)();
        if (m_speech->atEnd()) {
            m_taking.stop();
            emit finished();
        }
    }

    std::shared_ptr<platform::SpeechStream> m_speech;
    std::function<void()> m_firstSound;
    QTimer m_taking;
};

struct Measured
{
    double firstUs = 0;
    double cpuUs = 0;
    double peakMiB = 0;
};

// Runs `speak`, which answers the nanoseconds of `clock` at the first sound (negative when it
// failed), and prints what the child measured.
template<class Speak>
int measure(Speak speak)
{
    platform::speechSampleRate();
    platform::synthesiseSpeech(QStringLiteral("Ready."), language, [](const qint16 *, qsizetype) { return true; });
    const qint64 before = bench::statusKiB("VmRSS:");
    if (!bench::resetPeak())
        return 1;
    const double cpu = processCpuUs();
    QElapsedTimer clock;
    clock.start();
    const qint64 firstNs = speak(clock);
    if (firstNs < 0)
        return 1;
    std::printf("%f %f %f\n", double(firstNs) / 1000, processCpuUs() - cpu,
                double(bench::statusKiB("VmHWM:") - before) / 1024);
    return 0;
}

int ours(const QString &text)
{
    return measure([&text](const QElapsedTimer &clock) {
        qint64 firstNs = -1;
        platform::EspeakUtterance voice(
            text, language, platform::SpeechOutputs::normalRate, [&](std::shared_ptr<platform::SpeechStream> speech) {
                return std::make_unique<TakingPlayer>(std::move(speech), [&] { firstNs = clock.nsecsElapsed(); });
            });
        QObject::connect(&voice, &platform::Utterance::finished, QCoreApplication::instance(), &QCoreApplication::quit);
        voice.speak();
        QCoreApplication::exec();
        return firstNs;
    });
}

int baseline(const QString &text)
{
    return measure([&text](const QElapsedTimer &clock) -> qint64 {
        std::vector<std::vector<qint16>> pieces;
        const bool whole = platform::synthesiseSpeech(text, language,
                                                      [&pieces](const qint16 *samples, qsizetype count) {
                                                          pieces.emplace_back(samples, samples + count);
                                                          return true;
                                                      });
        return whole && !pieces.empty() ? clock.nsecsElapsed() : -1;
    });
}

int child(const char *side, int bytes)
{
    const QString text = textOf(bytes);
    return qstrcmp(side, "ours") == 0 ? ours(text) : baseline(text);
}

std::optional<Measured> runChild(const char *side, int bytes)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("child"), QString::fromLatin1(side), QString::number(bytes)});
    if (!process.waitForFinished(15 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> values = process.readAllStandardOutput().trimmed().split(' ');
    if (values.size() != 3)
        return std::nullopt;
    return Measured{values[0].toDouble(), values[1].toDouble(), values[2].toDouble()};
}

void speech(benchmark::State &state)
{
    const int bytes = int(state.range(0));
    const char *const sides[] = {"ours", "baseline"};
    std::vector<Measured> measured[2];
    std::vector<double> firstRatios, cpuRatios, peakRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        Measured round[2];
        for (int step = 0; step < 2; ++step) {
            const int side = oursFirst ? step : 1 - step;
            const std::optional<Measured> got = runChild(sides[side], bytes);
            if (!got)
                return state.SkipWithError("a child failed");
            round[side] = *got;
            measured[side].push_back(*got);
        }
        oursFirst = !oursFirst;
        firstRatios.push_back(round[0].firstUs / std::max(round[1].firstUs, 1.0));
        cpuRatios.push_back(round[0].cpuUs / std::max(round[1].cpuUs, 1.0));
        peakRatios.push_back(round[0].peakMiB / std::max(round[1].peakMiB, 0.01));
    }
    const auto medianOf = [&measured](int side, double Measured::*field) {
        std::vector<double> values;
        for (const Measured &one : measured[side])
            values.push_back(one.*field);
        return bench::median(values);
    };
    // The names RatioReporter's paired table reads, with the first sound as the time.
    state.counters["us"] = medianOf(0, &Measured::firstUs);
    state.counters["base_us"] = medianOf(1, &Measured::firstUs);
    state.counters["cpu_us"] = medianOf(0, &Measured::cpuUs);
    state.counters["base_cpu_us"] = medianOf(1, &Measured::cpuUs);
    state.counters["peak_MiB"] = medianOf(0, &Measured::peakMiB);
    state.counters["base_peak_MiB"] = medianOf(1, &Measured::peakMiB);
    bench::setSpread(state, "ratio", firstRatios);
    bench::setSpread(state, "cpu_ratio", cpuRatios);
    bench::setSpread(state, "peak_ratio", peakRatios);
}

} // namespace

BENCHMARK(speech)->Arg(1000)->Arg(30000)->Iterations(5)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(speech)->Arg(300000)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "child") == 0)
        return child(argv[2], QByteArray(argv[3]).toInt());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
