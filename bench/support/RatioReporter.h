#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Console output, then a table of the paired benchmarks (bench::runPaired), which ran our layer
// and its bare baseline in alternating rounds: the median time per call of each side, wall and the
// whole process's CPU, and the median and range of the rounds' ratios. Where both sides talk to
// another process (the test computer), the process's own CPU ratio leads, and that process's CPU
// per call for each side stands beside it: the wall time holds its work too. Pairs that measure a
// throughput ("share", as bench_toss sets it) also get a table of their share of the baseline's
// throughput, wall and CPU, median and range.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.counters.count("ratio"))
                (run.counters.count("peer_cpu_us") ? m_withPeer : m_paired)
                    .emplace_back(run.benchmark_name(), run.counters);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.counters.count("share"))
                m_shares.emplace_back(run.benchmark_name(), run.counters);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printPaired();
        printWithPeer();
        printShares();
    }

private:
    using Runs = std::vector<std::pair<std::string, benchmark::UserCounters>>;

    static double value(const benchmark::UserCounters &counters, const std::string &key)
    {
        const auto found = counters.find(key);
        return found == counters.end() ? 0.0 : double(found->second.value);
    }

    // "median (least-greatest)" of the counter `key`.
    static std::string spread(const benchmark::UserCounters &counters, const std::string &key)
    {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", value(counters, key), value(counters, key + "_lo"),
                      value(counters, key + "_hi"));
        return text;
    }

    void printPaired() const
    {
        if (m_paired.empty())
            return;
        std::printf("\n%-34s %11s %11s %17s %11s %11s %17s\n", "paired, per call (median)", "wall us", "base us",
                    "ratio (range)", "CPU us", "base CPU", "ratio (range)");
        for (const auto &[name, counters] : m_paired)
            std::printf("%-34s %11.1f %11.1f %17s %11.1f %11.1f %17s\n", name.c_str(), value(counters, "us"),
                        value(counters, "base_us"), spread(counters, "ratio").c_str(), value(counters, "cpu_us"),
                        value(counters, "base_cpu_us"), spread(counters, "cpu_ratio").c_str());
    }

    void printWithPeer() const
    {
        if (m_withPeer.empty())
            return;
        std::printf("\n%-34s %11s %11s %17s %11s %11s %11s %11s %17s\n", "paired, per call (median)", "CPU us",
                    "base CPU", "CPU ratio", "peer CPU", "base peer", "wall us", "base us", "wall ratio");
        for (const auto &[name, counters] : m_withPeer)
            std::printf("%-34s %11.1f %11.1f %17s %11.1f %11.1f %11.1f %11.1f %17s\n", name.c_str(),
                        value(counters, "cpu_us"), value(counters, "base_cpu_us"),
                        spread(counters, "cpu_ratio").c_str(), value(counters, "peer_cpu_us"),
                        value(counters, "base_peer_cpu_us"), value(counters, "us"), value(counters, "base_us"),
                        spread(counters, "ratio").c_str());
    }

    void printShares() const
    {
        if (m_shares.empty())
            return;
        std::printf("\n%-34s %17s %17s %11s %11s\n", "share of the baseline's throughput", "wall (range)",
                    "CPU (range)", "peer CPU", "base peer");
        for (const auto &[name, counters] : m_shares)
            std::printf("%-34s %17s %17s %11.1f %11.1f\n", name.c_str(), spread(counters, "share").c_str(),
                        spread(counters, "cpu_share").c_str(), value(counters, "peer_cpu_us"),
                        value(counters, "base_peer_cpu_us"));
    }

    Runs m_paired;
    Runs m_withPeer;
    Runs m_shares;
};

#define KX_BENCHMARK_MAIN()                                                                                            \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        RatioReporter reporter;                                                                                        \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                                  \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
