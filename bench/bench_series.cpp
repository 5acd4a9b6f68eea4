// Organising a study's series into subseries: studies of 500, 5,000 and
// 50,000 images in series of 250, each acquired up and then down along z so
// that every series splits in two. Each round undoes the last split (a sort
// of all images) and splits again. Printed: the time per image, and the
// ratio to std::stable_sort of the same image keys.

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/SubseriesOptions.h"
#include "settings/profile/SubseriesSettings.h"
#include "util/Logger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kSeriesSize = 250;

std::unique_ptr<StudyInfo> makeStudy(int images)
{
    auto study = std::make_unique<StudyInfo>(3);
    study->setValueString(12, "1.2.3");
    for (int s = 0; s * kSeriesSize < images; ++s) {
        auto* series = new SeriesInfo(study.get(), false);
        const std::string uid = "1.2.9." + std::to_string(s);
        for (int i = 0; i < kSeriesSize && s * kSeriesSize + i < images; ++i) {
            auto* image = new ImageInfo(study.get(), false, false);
            image->setAttrString(ImageAttr::SopInstanceUid, uid + "." + std::to_string(i));
            image->setAttrString(ImageAttr::SeriesInstanceUid, uid);
            image->setAttrString(ImageAttr::SeriesNumber, std::to_string(s + 1));
            image->setAttrString(ImageAttr::InstanceNumber, std::to_string(i + 1));
            image->setAttrString(ImageAttr::ImageOrientation, "1\\0\\0\\0\\1\\0");
            const int z = i < kSeriesSize / 2 ? i : kSeriesSize - i;
            image->setAttrString(ImageAttr::ImagePosition, "0\\0\\" + std::to_string(z));
            if (series->getImageCount() == 0)
                series->setFromImage(image);
            series->addImage(image);
        }
        study->addChild(series);
    }
    return study;
}

std::map<int, double> organiseNs;
std::map<int, double> sortNs;

void BM_OrganizeSeries(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto study = makeStudy(n);
    Logger quiet(Logger::kDebug, "", "bench", 0);
    SubseriesSettings settings;
    settings.stillImageProfiles.defaultProfileData().enableSubseries = true;
    settings.stillImageProfiles.defaultProfileData().subseriesKey = 1;
    SubseriesOptions options;
    options.settings = &settings;
    options.log = &quiet;
    study->organizeSeries(true, &options, false, false);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        study->organizeSeries(true, &options, false, false);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    organiseNs[n] = std::chrono::duration<double, std::nano>(elapsed).count() / double(state.iterations());
    state.counters["subseries"] = study->getChildCount();
    state.counters["ns_per_image"] = organiseNs[n] / n;
}

// The peer: a stable sort of the keys the undo sorts by.
void BM_StableSortKeys(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<std::tuple<int, std::string, int, std::string>> keys;
    for (int i = 0; i < n; ++i) {
        const int s = i / kSeriesSize;
        keys.emplace_back(s + 1, "1.2.9." + std::to_string(s), (i * 7919) % kSeriesSize + 1,
                          "1.2.9." + std::to_string(s) + "." + std::to_string(i));
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto copy = keys;
        std::stable_sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    sortNs[n] = std::chrono::duration<double, std::nano>(elapsed).count() / double(state.iterations());
}

BENCHMARK(BM_OrganizeSeries)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortKeys)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [n, ns] : organiseNs)
        std::printf("organise %6d images: %8.3f ms, %7.1f ns per image, %.2f x stable_sort of the keys\n", n,
                    ns / 1e6, ns / n, sortNs.count(n) ? ns / sortNs[n] : 0.0);
    return 0;
}
