// Resident memory from exec: the real program (kestrelphone), paired on the real keychain, idle on
// each of its tabs in turn, beside a bare Qt Quick Controls window with one label standing idle
// as long, offscreen. Each is a process of its own started afresh every round, the two taking
// turns, each going first in turn; a tab's resident size is read once it has stood idle for
// `idleMs`. Ratios are the medians of the rounds' ratios to the bare window's size at the same
// moment, with their range; beside them the same for anonymous memory alone (heaps, stacks: no
// file's pages, so the page cache's ups and downs do not show in it).

#include "support/ProbedRuns.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 5;
constexpr int idleMs = 2000;
const std::array<const char *, 5> tabs{"Today", "assistant", "computer", "Music", "More"};

} // namespace

int main(int argc, char **argv)
{
    bench::ensureSecretService(argc, argv);
    const QCoreApplication app(argc, argv);
    const bench::PairedProgram paired(argc, argv);
    if (!paired.isPaired()) {
        std::fputs("bench_resident: the pairing failed\n", stderr);
        return 1;
    }

    std::array<std::vector<double>, tabs.size()> resident, bare, ratios, anonymous, bareAnonymous, anonymousRatios;
    for (int round = 0; round < rounds; ++round) {
        std::optional<bench::Moments> ours, window;
        for (int step = 0; step < 2; ++step) {
            if ((round + step) % 2 == 0) {
                ours = bench::runProbed(paired.program, paired.home, "memory", idleMs);
            } else {
                const bench::ProgramHome freshHome;
                window = bench::runProbed(QStringLiteral(KX_BARE_WINDOW), freshHome, "idle", idleMs);
            }
        }
        for (size_t tab = 0; tab < tabs.size(); ++tab) {
            const QByteArray moment = "tab" + QByteArray::number(qsizetype(tab));
            if (!ours || !window || !ours->contains(moment) || !window->contains(moment)) {
                std::fprintf(stderr, "bench_resident: no size on the %s tab\n", tabs[tab]);
                return 1;
            }
            resident[tab].push_back(ours->value(moment).residentMiB);
            bare[tab].push_back(window->value(moment).residentMiB);
            ratios[tab].push_back(resident[tab].back() / bare[tab].back());
            anonymous[tab].push_back(ours->value(moment).anonymousMiB);
            bareAnonymous[tab].push_back(window->value(moment).anonymousMiB);
            anonymousRatios[tab].push_back(anonymous[tab].back() / bareAnonymous[tab].back());
        }
    }

    std::printf("resident, idle %d ms on each tab in turn, %d rounds: median (range)\n", idleMs, rounds);
    const auto table = [](const char *what, const auto &ours, const auto &window, const auto &ratio) {
        std::printf("%-14s%22s%22s%22s\n", what, "MiB", "bare window MiB", "ratio");
        for (size_t tab = 0; tab < tabs.size(); ++tab) {
            std::printf("%-14s", tabs[tab]);
            bench::printSpread(ours[tab], "%.1f (%.1f-%.1f)");
            bench::printSpread(window[tab], "%.1f (%.1f-%.1f)");
            bench::printSpread(ratio[tab], "%.2f (%.2f-%.2f)");
            std::printf("\n");
        }
    };
    table("paired, on", resident, bare, ratios);
    std::printf("anonymous memory alone\n");
    table("paired, on", anonymous, bareAnonymous, anonymousRatios);
    return 0;
}
