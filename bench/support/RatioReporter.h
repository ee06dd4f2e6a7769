#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Console output, then a table of ratios: every benchmark named "thing/args" is divided by its
// baseline "thing.baseline/args", so the cost of our layer over the bare call reads directly.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string marker = ".baseline";
        std::printf("\n%-48s %10s\n", "ratio to baseline", "ratio");
        for (const auto &[name, time] : m_times) {
            const auto at = name.find(marker);
            if (at == std::string::npos)
                continue;
            const std::string ours = name.substr(0, at) + name.substr(at + marker.size());
            const auto found = m_times.find(ours);
            if (found != m_times.end() && time > 0)
                std::printf("%-48s %10.2f\n", ours.c_str(), found->second / time);
        }
    }

private:
    std::map<std::string, double> m_times;
};

#define KX_BENCHMARK_MAIN()                                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        RatioReporter reporter;                                                                    \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                              \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
