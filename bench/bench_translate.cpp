// Twenty English-to-Spanish jobs through the translator, each served on an apertium session by
// a stand-in for the screen, beside twenty bare runs of the same apertium command on the same
// texts. The rounds alternate; besides the benchmark thread's own time, the CPU of the apertium
// processes each side ran is reported per call of twenty jobs.

#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "translate/PhoneTranslator.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

constexpr int jobs = 20;

QList<QString> textsOf(int job)
{
    return {QStringLiteral("Good morning, where is the station? %1").arg(job),
            QStringLiteral("The cat < the dog & the house"), QStringLiteral("We would like a table for two\nplease")};
}

double childrenCpuUs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto us = [](const timeval &t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// Runs `call` and adds the CPU of the processes it waited for to `sum`.
bench::Call counted(bench::Call call, double &sum)
{
    return [call = std::move(call), &sum] {
        const double before = childrenCpuUs();
        const bool done = call();
        sum += childrenCpuUs() - before;
        return done;
    };
}

void sameTwenty(benchmark::State &state)
{
    // The defaults of a home of its own: the translator reads its history from there.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    int argc = 1;
    char name[] = "bench_translate";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    ApertiumBackend backend;
    const ApertiumBackend::Scope inPlace(backend);
    PhoneTranslator translator;
    QObject::connect(&translator, &PhoneTranslator::configurationChanged, &translator,
                     [&] { translator.serve(backend.open(*translator.configuration())); });

    const auto ours = [&] {
        int answered = 0;
        bool failed = false;
        for (int job = 0; job < jobs; ++job) {
            [](PhoneTranslator &t, QList<QString> texts, int &count, bool &fail) -> QCoro::Task<void> {
                try {
                    const QList<QString> out = co_await t.translate(std::move(texts), QStringLiteral("en"),
                                                                    QStringLiteral("es"));
                    fail = fail || out.contains(QString());
                } catch (...) {
                    fail = true;
                }
                ++count;
            }(translator, textsOf(job), answered, failed);
        }
        while (answered < jobs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return !failed;
    };
    const auto bare = [] {
        for (int job = 0; job < jobs; ++job) {
            QString markup;
            const QList<QString> texts = textsOf(job);
            for (qsizetype i = 0; i < texts.size(); ++i)
                markup += QStringLiteral("<p id=\"%1\">%2</p>")
                              .arg(i)
                              .arg(texts[i].toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\"")));
            QProcess process;
            process.start(QStringLiteral("apertium"),
                          {QStringLiteral("-u"), QStringLiteral("-f"), QStringLiteral("html-noent"),
                           QStringLiteral("eng-spa")});
            process.write(markup.toUtf8());
            process.closeWriteChannel();
            if (!process.waitForFinished(20000) || process.exitCode() != 0 || process.readAllStandardOutput().isEmpty())
                return false;
        }
        return true;
    };
    double oursChildren = 0;
    double bareChildren = 0;
    int oursCalls = 0;
    int bareCalls = 0;
    const bench::Call oursCounted = counted([&] { return ++oursCalls, ours(); }, oursChildren);
    const bench::Call bareCounted = counted([&] { return ++bareCalls, bare(); }, bareChildren);
    bench::runPaired(state, oursCounted, bareCounted);
    state.counters["jobs"] = jobs;
    state.counters["apertiumCpuMs"] = oursChildren / std::max(oursCalls, 1) / 1000;
    state.counters["bareApertiumCpuMs"] = bareChildren / std::max(bareCalls, 1) / 1000;
}

} // namespace

BENCHMARK(sameTwenty)->Name("translate.sameTwenty")->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
