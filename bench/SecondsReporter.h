#pragma once

// A console reporter that also keeps the real time of each run in seconds
// (the median when the runs repeat), by the run's name cut before the first
// `cut`, so that a benchmark's main can print ratios of its runs.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class SecondsReporter : public benchmark::ConsoleReporter {
public:
    SecondsReporter(std::map<std::string, double>& seconds, std::string cut) : seconds_(seconds), cut_(std::move(cut)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string name = r.benchmark_name();
            seconds_[name.substr(0, name.find(cut_))] = r.GetAdjustedRealTime() / 1e3;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double>& seconds_;
    std::string cut_;
};
