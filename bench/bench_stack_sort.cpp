// The image order of a stack: ImageModel::sortImages on a 5,000-image stack
// by slice location (five series, shuffled), against std::stable_sort of
// the same slice-location keys for scale. Printed: both times and the
// ratio; the target for the stack sort is under 0.3 s.

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/document/ImageModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kImages = 5000;

std::vector<std::unique_ptr<ImageInfo>> makeStack()
{
    std::mt19937 random(5000);
    std::vector<std::unique_ptr<ImageInfo>> out;
    for (int i = 0; i < kImages; ++i) {
        auto image = std::make_unique<ImageInfo>(nullptr, false, false);
        const std::string series = std::to_string(i % 5 + 1);
        image->setAttrString(ImageAttr::SeriesNumber, series);
        image->setAttrString(ImageAttr::SeriesInstanceUid, "1.2." + series);
        image->setAttrString(ImageAttr::SopInstanceUid, "1.2." + series + "." + std::to_string(i));
        image->setAttrString(ImageAttr::InstanceNumber, std::to_string(i / 5 + 1));
        image->setAttrString(ImageAttr::SliceLocation, std::to_string(double(random() % 100000) / 10.0));
        out.push_back(std::move(image));
    }
    return out;
}

std::vector<ImageInfo*> pointers(const std::vector<std::unique_ptr<ImageInfo>>& records)
{
    std::vector<ImageInfo*> out;
    for (const auto& r : records)
        out.push_back(r.get());
    return out;
}

double stackSortSeconds(const std::vector<std::unique_ptr<ImageInfo>>& records)
{
    ImageModel model;
    model.setSortKeys(1, true, 0, true);
    model.setImages(pointers(records));
    const auto start = std::chrono::steady_clock::now();
    model.sortImages(false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double plainSortSeconds(const std::vector<std::unique_ptr<ImageInfo>>& records)
{
    const auto start = std::chrono::steady_clock::now();
    struct Key {
        long long series;
        double location;
        ImageInfo* image;
    };
    std::vector<Key> keys;
    keys.reserve(records.size());
    for (const auto& r : records)
        keys.push_back({std::stoll(r->getAttr(ImageAttr::SeriesNumber)),
                        ImageParam::leadingNumber(r->getAttr(ImageAttr::SliceLocation).c_str()), r.get()});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.series != b.series ? a.series < b.series : a.location < b.location;
    });
    benchmark::DoNotOptimize(keys.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StackSortByLocation(benchmark::State& state)
{
    const auto records = makeStack();
    double stack = 0;
    double plain = 0;
    for (auto _ : state) {
        stack = stackSortSeconds(records);
        plain = plainSortSeconds(records);
        state.SetIterationTime(stack);
    }
    state.counters["stack_s"] = stack;
    state.counters["stable_sort_s"] = plain;
    state.counters["ratio"] = plain > 0 ? stack / plain : 0;
    std::printf("sortImages %d images: %.4f s; std::stable_sort of the keys: %.4f s; ratio %.1f (target < 0.3 s)\n",
                kImages, stack, plain, plain > 0 ? stack / plain : 0.0);
}

} // namespace

BENCHMARK(BM_StackSortByLocation)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
