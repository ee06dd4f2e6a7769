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
//   median time per call of each side, wall and the whole process's CPU, and the median and range
//   of the rounds' ratios.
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
        std::printf("\n%-34s %11s %11s %17s %11s %11s %17s\n", "paired, per call (median)", "wall us", "base us",
                    "ratio (range)", "CPU us", "base CPU", "ratio (range)");
        for (const auto &[name, counters] : m_paired) {
            const auto value = [&counters](const std::string &key) {
                const auto found = counters.find(key);
                return found == counters.end() ? 0.0 : double(found->second.value);
            };
            const auto spread = [&value](const std::string &key) {
                char text[32];
                std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", value(key), value(key + "_lo"),
                              value(key + "_hi"));
                return std::string(text);
            };
            std::printf("%-34s %11.1f %11.1f %17s %11.1f %11.1f %17s\n", name.c_str(), value("us"), value("base_us"),
                        spread("ratio").c_str(), value("cpu_us"), value("base_cpu_us"), spread("cpu_ratio").c_str());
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
