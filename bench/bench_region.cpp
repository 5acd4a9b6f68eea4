// Circle means at every pixel of a region (the peak search of the region
// statistics) on a large image: the running row sums against the
// pixel-by-pixel reading, on the same samples, with their ratio.

#include "image/RegionStatistics.h"
#include "image/RegionUtil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 2048;

const std::vector<std::uint16_t>& samples()
{
    static const std::vector<std::uint16_t> data = [] {
        std::vector<std::uint16_t> d(std::size_t(kSize) * kSize);
        unsigned state = 7;
        for (auto& v : d) {
            state = state * 1103515245u + 12345u;
            v = std::uint16_t((state >> 8) % 4096);
        }
        return d;
    }();
    return data;
}

util::SampleView<std::uint16_t> view()
{
    return {samples().data(), kSize, kSize, 1, kSize, 0};
}

// A circle of 400 pixels across in the middle of the image; every pixel of
// it takes the mean of a circle of radius 15 around it.
template<typename Mean>
double peakOverRegion(Mean mean)
{
    RegionUtil region;
    region.addEllipse({824, 824, 1224, 1224}, 0, {});
    double peak = 0;
    region.forEachSpan({0, 0, kSize, kSize}, [&](int y, int x1, int x2) {
        for (int x = x1; x < x2; ++x)
            peak = std::max(peak, mean(x, y));
    });
    return peak;
}

void BM_PeakRunningSums(benchmark::State& state)
{
    for (auto _ : state) {
        util::CircleMeans<std::uint16_t> means(view());
        benchmark::DoNotOptimize(peakOverRegion([&](int x, int y) { return means.mean(x, y, 15, 31); }));
    }
}

void BM_PeakPixelByPixel(benchmark::State& state)
{
    const auto v = view();
    for (auto _ : state)
        benchmark::DoNotOptimize(peakOverRegion([&](int x, int y) { return util::circleMeanDirect(v, x, y, 15, 31); }));
}

BENCHMARK(BM_PeakRunningSums)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakPixelByPixel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Recorder : benchmark::ConsoleReporter {
        double running = 0, direct = 0;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& run : runs) {
                // With repetitions: the median row, not the last aggregate.
                if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                    continue;
                const std::string name = run.run_name.str();
                if (name.find("RunningSums") != std::string::npos)
                    running = run.GetAdjustedRealTime();
                else if (name.find("PixelByPixel") != std::string::npos)
                    direct = run.GetAdjustedRealTime();
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.running > 0)
        std::printf("pixel-by-pixel / running sums: %.1f\n", reporter.direct / reporter.running);
    benchmark::Shutdown();
    return 0;
}
