#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A project case measured against its bare baseline in one run: the two take turns, round after
// round, so warm-up, drift and whatever else the machine does fall on both alike.
namespace bench {

// One call of a side; false when it failed.
using Call = std::function<bool()>;

struct PerCall
{
    double wallUs = 0;
    double cpuUs = 0; // the whole process's CPU time, every thread of it
    double peerCpuUs = 0; // the other process's, when one is watched
};

// The CPU time so far of a process the calls talk to (the test computer), in microseconds.
using PeerCpu = std::function<double()>;

// CPU time of every thread of the process: work a side hands to a pool or a thread of Qt's
// counts as much as its own thread's.
inline double processCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

inline double wallUs()
{
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1e3;
}

// `count` calls in a row, per call; nothing when one failed. With `prepare`, each call comes after
// a run of it that is not timed: what the call needs made ready, as a user's earlier step makes it.
inline std::optional<PerCall> timeCalls(const Call &call, int count, const PeerCpu &peerCpu = {},
                                        const Call &prepare = {})
{
    // With nothing between them, the calls are timed as one stretch.
    const int stretch = prepare ? 1 : count;
    PerCall sum;
    for (int done = 0; done < count; done += stretch) {
        if (prepare && !prepare())
            return std::nullopt;
        const double peer = peerCpu ? peerCpu() : 0;
        const double wall = wallUs();
        const double cpu = processCpuUs();
        for (int i = 0; i < stretch; ++i)
            if (!call())
                return std::nullopt;
        sum.wallUs += wallUs() - wall;
        sum.cpuUs += processCpuUs() - cpu;
        if (peerCpu)
            sum.peerCpuUs += peerCpu() - peer;
    }
    return PerCall{sum.wallUs / count, sum.cpuUs / count, sum.peerCpuUs / count};
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median of `values` and their range, as counters "<name>", "<name>_lo" and "<name>_hi".
inline void setSpread(benchmark::State &state, const std::string &name, const std::vector<double> &values)
{
    state.counters[name] = median(values);
    if (values.empty())
        return;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    state.counters[name + "_lo"] = *lo;
    state.counters[name + "_hi"] = *hi;
}

// Runs `ours` and `baseline` in alternating rounds, one round per iteration of `state` (give the
// benchmark a fixed ->Iterations()). A round times a batch of calls of each side, the side that
// goes first changing every round; the batch fills about `roundMs` in all. Reports, per call,
// the median wall and CPU time of each side and the median and range of the rounds' ratios, as
// counters that RatioReporter prints in its table. With `peerCpu`, the median CPU time per call of
// the process both sides talk to, for each side, as "peer_cpu_us" and "base_peer_cpu_us". With
// `prepareOurs`, each of our calls comes after it, untimed (timeCalls).
inline void runPaired(benchmark::State &state, const Call &ours, const Call &baseline, double roundMs = 20,
                      const PeerCpu &peerCpu = {}, const Call &prepareOurs = {})
{
    const auto oursTimed = [&](int count, const PeerCpu &peer) { return timeCalls(ours, count, peer, prepareOurs); };
    const auto once = [](const Call &call) { return timeCalls(call, 1); };
    if (!oursTimed(1, {}) || !once(baseline)) // warm both up
        return state.SkipWithError("a call failed");
    const auto oursOnce = oursTimed(1, {});
    const auto baselineOnce = once(baseline);
    if (!oursOnce || !baselineOnce)
        return state.SkipWithError("a call failed");
    const double slower = std::max({oursOnce->wallUs, baselineOnce->wallUs, 1.0});
    const int batch = std::clamp(int(roundMs * 1000 / 2 / slower), 1, 10000);

    std::vector<double> oursWall, oursCpu, oursPeer, baselineWall, baselineCpu, baselinePeer, wallRatios, cpuRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        std::optional<PerCall> mine, bare;
        if (oursFirst) {
            mine = oursTimed(batch, peerCpu);
            bare = timeCalls(baseline, batch, peerCpu);
        } else {
            bare = timeCalls(baseline, batch, peerCpu);
            mine = oursTimed(batch, peerCpu);
        }
        oursFirst = !oursFirst;
        if (!mine || !bare)
            return state.SkipWithError("a call failed");
        oursWall.push_back(mine->wallUs);
        oursCpu.push_back(mine->cpuUs);
        baselineWall.push_back(bare->wallUs);
        baselineCpu.push_back(bare->cpuUs);
        oursPeer.push_back(mine->peerCpuUs);
        baselinePeer.push_back(bare->peerCpuUs);
        wallRatios.push_back(mine->wallUs / std::max(bare->wallUs, 1e-3));
        cpuRatios.push_back(mine->cpuUs / std::max(bare->cpuUs, 1e-3));
    }
    state.counters["us"] = median(oursWall);
    state.counters["cpu_us"] = median(oursCpu);
    state.counters["base_us"] = median(baselineWall);
    state.counters["base_cpu_us"] = median(baselineCpu);
    setSpread(state, "ratio", wallRatios);
    setSpread(state, "cpu_ratio", cpuRatios);
    state.counters["batch"] = batch;
    if (peerCpu) {
        state.counters["peer_cpu_us"] = median(oursPeer);
        state.counters["base_peer_cpu_us"] = median(baselinePeer);
    }
}

} // namespace bench
