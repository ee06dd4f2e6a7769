#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Console output, then the ratios of our layer to the bare call it is measured against:
// - a benchmark named "thing/args" is divided by its baseline "thing.baseline/args" (each run on
//   its own, one after the other);
// - a paired benchmark (bench::runPaired) ran both sides in alternating rounds: its line gives the
//   median time per call of each side, wall and CPU, and the median of the rounds' ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            if (run.counters.count("ratio"))
                m_paired.emplace_back(run.benchmark_name(), run.counters);
            else
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printSeparate();
        printPaired();
    }

private:
    void printSeparate() const
    {
        const std::string marker = ".baseline";
        bool header = false;
        for (const auto &[name, time] : m_times) {
            const auto at = name.find(marker);
            if (at == std::string::npos)
                continue;
            const std::string ours = name.substr(0, at) + name.substr(at + marker.size());
            const auto found = m_times.find(ours);
            if (found == m_times.end() || time <= 0)
                continue;
            if (!std::exchange(header, true))
                std::printf("\n%-48s %10s\n", "ratio to baseline", "ratio");
            std::printf("%-48s %10.2f\n", ours.c_str(), found->second / time);
        }
    }

    void printPaired() const
    {
        if (m_paired.empty())
            return;
        std::printf("\n%-34s %11s %11s %7s %11s %11s %7s\n", "paired, per call (median)", "wall us", "base us", "ratio",
                    "CPU us", "base CPU", "ratio");
        for (const auto &[name, counters] : m_paired) {
            const auto value = [&counters](const char *key) {
                const auto found = counters.find(key);
                return found == counters.end() ? 0.0 : double(found->second.value);
            };
            std::printf("%-34s %11.1f %11.1f %7.2f %11.1f %11.1f %7.2f\n", name.c_str(), value("us"), value("base_us"),
                        value("ratio"), value("cpu_us"), value("base_cpu_us"), value("cpu_ratio"));
        }
    }

    std::map<std::string, double> m_times;
    std::vector<std::pair<std::string, benchmark::UserCounters>> m_paired;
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
