// Start-up from exec: the real program (kestrelphone) on the real keychain, unpaired and paired,
// beside a bare Qt Quick Controls window with one label, offscreen. Each measurement is a process
// of its own; the three cases take turns round after round, each going first in turn. Times run
// from just before exec to the first frame (and, paired, to the first frame showing the tabs);
// CPU is the whole process's, every thread of it, over the same span. Ratios are the medians of
// the rounds' ratios to the bare window of the same round, with their range.

#include "support/ProbedRuns.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 9;

// One process of a round, and the moments it reports.
struct Run
{
    bool bare;
    const char *probe;
    bool paired;
};

const std::array<Run, 3> runs{{
    {true, "frame", false},
    {false, "frame", false},
    {false, "tabs", true},
}};

struct Case
{
    const char *name;
    size_t run;
    const char *moment;
};

// The bare window first: every ratio is to it.
const std::array<Case, 4> cases{{
    {"bare window, first frame", 0, "frame"},
    {"unpaired, first frame", 1, "frame"},
    {"paired, first frame", 2, "frame"},
    {"paired, tabs shown", 2, "tabs"},
}};

struct Series
{
    std::vector<double> wall, cpu, wallRatio, cpuRatio;
};

} // namespace

int main(int argc, char **argv)
{
    bench::ensureSecretService(argc, argv);
    const QCoreApplication app(argc, argv);
    const bench::PairedProgram paired(argc, argv);
    if (!paired.isPaired()) {
        std::fputs("bench_startup: the pairing failed\n", stderr);
        return 1;
    }

    std::array<Series, cases.size()> series;
    for (int round = 0; round < rounds; ++round) {
        std::array<bench::Moments, runs.size()> reported;
        for (size_t step = 0; step < runs.size(); ++step) {
            const size_t which = (size_t(round) + step) % runs.size(); // each run goes first in turn
            const Run &run = runs[which];
            const bench::ProgramHome freshHome;
            const auto moments = bench::runProbed(run.bare ? QStringLiteral(KX_BARE_WINDOW) : paired.program,
                                                  run.paired ? paired.home : freshHome, run.probe);
            if (!moments) {
                std::fprintf(stderr, "bench_startup: run %zu (%s) failed\n", which, run.probe);
                return 1;
            }
            reported[which] = *moments;
        }
        std::array<bench::Moment, cases.size()> took;
        for (size_t which = 0; which < cases.size(); ++which) {
            const bench::Moments &moments = reported[cases[which].run];
            if (!moments.contains(cases[which].moment)) {
                std::fprintf(stderr, "bench_startup: %s did not come\n", cases[which].name);
                return 1;
            }
            took[which] = moments.value(cases[which].moment);
        }
        for (size_t which = 0; which < cases.size(); ++which) {
            series[which].wall.push_back(took[which].wallMs);
            series[which].cpu.push_back(took[which].cpuMs);
            series[which].wallRatio.push_back(took[which].wallMs / took[0].wallMs);
            series[which].cpuRatio.push_back(took[which].cpuMs / took[0].cpuMs);
        }
    }

    std::printf("from exec, %d rounds: median (range)\n", rounds);
    std::printf("%-26s%22s%22s%22s%22s\n", "", "wall ms", "ratio", "CPU ms", "CPU ratio");
    for (size_t which = 0; which < cases.size(); ++which) {
        std::printf("%-26s", cases[which].name);
        bench::printSpread(series[which].wall, "%.0f (%.0f-%.0f)");
        bench::printSpread(series[which].wallRatio, "%.2f (%.2f-%.2f)");
        bench::printSpread(series[which].cpu, "%.0f (%.0f-%.0f)");
        bench::printSpread(series[which].cpuRatio, "%.2f (%.2f-%.2f)");
        std::printf("\n");
    }
    return 0;
}
