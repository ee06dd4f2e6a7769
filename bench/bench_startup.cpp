// Start-up from exec: the real program (kestrelphone) on the real keychain, unpaired and paired,
// beside a bare Qt Quick Controls window with one label, offscreen. Each measurement is a process
// of its own; the cases take turns round after round, each going first in turn. Times run from
// just before exec to the first frame and, paired, to the first frame showing the tabs and to the
// moment every tab has been shown once, as a user tapping through them would see them; CPU is the
// whole process's, every thread of it, over the same span. Ratios are the medians of the rounds'
// ratios to the bare window of the same round, with their range.
//
// Each tab after the first is timed from the tap that chooses it to the first frame that shows
// its screen, and to the first that shows it with its record, tapped as soon as the tab before has
// shown ("at once": its screen may still be being made) and a second after ("settled"). Once
// every tab has shown, the program stands idle `restMs` and its resident size is paired with the
// bare window's after as long.

#include "support/ProbedRuns.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 9;
constexpr int restMs = 2000;
// Long enough for the tabs not on view to have been made between frames.
constexpr int settledMs = 1000;
constexpr int tabCount = 5;
const std::array<const char *, tabCount> tabNames{"Today", "assistant", "computer", "Music", "More"};

// One process of a round, and the moments it reports.
struct Run
{
    bool bare;
    const char *probe;
    bool paired;
    int idleMs;
};

const std::array<Run, 4> runs{{
    {true, "rest", false, 0},
    {false, "frame", false, 0},
    {false, "all", true, 0},
    {false, "all", true, settledMs},
}};

struct Case
{
    const char *name;
    size_t run;
    const char *moment;
};

// The bare window first: every ratio is to it.
const std::array<Case, 5> cases{{
    {"bare window, first frame", 0, "frame"},
    {"unpaired, first frame", 1, "frame"},
    {"paired, first frame", 2, "frame"},
    {"paired, tabs shown", 2, "tabs"},
    {"paired, all tabs shown", 2, "all"},
}};

// The runs whose tabs are timed, by the pause before each tap.
const std::array<std::pair<const char *, size_t>, 2> tapped{{{"at once", 2}, {"settled", 3}}};

struct Series
{
    std::vector<double> wall, cpu, wallRatio, cpuRatio;
};

struct TabSeries
{
    std::vector<double> shown, shownCpu, filled;
};

bench::Moment since(const bench::Moment &from, const bench::Moment &to)
{
    return {to.wallMs - from.wallMs, to.cpuMs - from.cpuMs, to.residentMiB, to.anonymousMiB};
}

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
    std::array<std::array<TabSeries, tabCount>, tapped.size()> tabSeries;
    std::vector<double> bareResident, resident, residentRatio;
    for (int round = 0; round < rounds; ++round) {
        std::array<bench::Moments, runs.size()> reported;
        for (size_t step = 0; step < runs.size(); ++step) {
            const size_t which = (size_t(round) + step) % runs.size(); // each run goes first in turn
            const Run &run = runs[which];
            const bench::ProgramHome freshHome;
            const auto moments = bench::runProbed(run.bare ? QStringLiteral(KX_BARE_WINDOW) : paired.program,
                                                  run.paired ? paired.home : freshHome, run.probe, run.idleMs, restMs);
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
        for (size_t kind = 0; kind < tapped.size(); ++kind) {
            const bench::Moments &moments = reported[tapped[kind].second];
            for (int tab = 1; tab < tabCount; ++tab) {
                const QByteArray number = QByteArray::number(tab);
                if (!moments.contains("tap" + number) || !moments.contains("shown" + number)
                    || !moments.contains("filled" + number)) {
                    std::fprintf(stderr, "bench_startup: the %s tab did not show\n", tabNames[size_t(tab)]);
                    return 1;
                }
                const bench::Moment tap = moments.value("tap" + number);
                const bench::Moment shown = since(tap, moments.value("shown" + number));
                TabSeries &tabTimes = tabSeries[kind][size_t(tab)];
                tabTimes.shown.push_back(shown.wallMs);
                tabTimes.shownCpu.push_back(shown.cpuMs);
                tabTimes.filled.push_back(since(tap, moments.value("filled" + number)).wallMs);
            }
        }
        if (!reported[0].contains("rest") || !reported[2].contains("rest")) {
            std::fputs("bench_startup: no resident size at rest\n", stderr);
            return 1;
        }
        bareResident.push_back(reported[0].value("rest").residentMiB);
        resident.push_back(reported[2].value("rest").residentMiB);
        residentRatio.push_back(resident.back() / bareResident.back());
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

    std::printf("\neach tab first chosen, from the tap (goal: shown within 16 ms): median (range)\n");
    std::printf("%-26s%22s%22s%22s\n", "", "shown ms", "shown CPU ms", "with its record ms");
    for (size_t kind = 0; kind < tapped.size(); ++kind)
        for (int tab = 1; tab < tabCount; ++tab) {
            const TabSeries &tabTimes = tabSeries[kind][size_t(tab)];
            char name[64];
            std::snprintf(name, sizeof name, "%s, %s", tapped[kind].first, tabNames[size_t(tab)]);
            std::printf("%-26s", name);
            bench::printSpread(tabTimes.shown, "%.1f (%.1f-%.1f)");
            bench::printSpread(tabTimes.shownCpu, "%.1f (%.1f-%.1f)");
            bench::printSpread(tabTimes.filled, "%.1f (%.1f-%.1f)");
            std::printf("\n");
        }

    std::printf("\nresident, idle %d ms after every tab shown, beside the bare window as long (goal: 2x)\n", restMs);
    std::printf("%-26s%22s%22s%22s\n", "", "MiB", "bare window MiB", "ratio");
    std::printf("%-26s", "paired, all tabs shown");
    bench::printSpread(resident, "%.1f (%.1f-%.1f)");
    bench::printSpread(bareResident, "%.1f (%.1f-%.1f)");
    bench::printSpread(residentRatio, "%.2f (%.2f-%.2f)");
    std::printf("\n");
    return 0;
}
