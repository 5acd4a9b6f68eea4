// Installing the patients of a ready study list (records already read, as
// a medium's index gives them): QXImageDoc::addStudies on 20 patients of 10
// studies of 10 series, against inserting the same image records into a
// hashed index. Prints the time per study; the aim is at most 5 ms for a
// 500-image study, inside the 0.3 s to the first image.
// Images per series: the argument (200 for the full 2,000-image studies).
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace {

constexpr int kPatients = 20;
constexpr int kStudies = 10;
constexpr int kSeries = 10;

std::unique_ptr<StudyInfoList> makeList(int imagesPerSeries)
{
    auto list = std::make_unique<StudyInfoList>(true);
    for (int p = 0; p < kPatients; ++p)
        for (int s = 0; s < kStudies; ++s) {
            auto* study = new StudyInfo(StudyInfo::kSourceMedia);
            const std::string uid = "1.2.70." + std::to_string(p) + "." + std::to_string(s);
            study->setValueString(1, "P" + std::to_string(p));
            study->setValueString(12, uid);
            for (int r = 0; r < kSeries; ++r) {
                auto* series = new SeriesInfo(study, false);
                series->setValueString(0, uid + "." + std::to_string(r));
                series->setValueString(1, std::to_string(r + 1));
                for (int i = 0; i < imagesPerSeries; ++i) {
                    auto* image = new ImageInfo(study, false, false);
                    image->setAttrString(ImageAttr::SopInstanceUid,
                                         uid + "." + std::to_string(r) + "." + std::to_string(i));
                    image->setDicomPath("/media/DICOM/" + std::to_string(i));
                    series->addImage(image);
                }
                study->addChild(series);
            }
            list->add(study);
        }
    return list;
}

void BM_AddStudies(benchmark::State& state)
{
    const auto list = makeList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QXImageDoc doc;
        benchmark::DoNotOptimize(doc.addStudies(*list, {}, false, "", ""));
        state.PauseTiming();
        doc.clearPatients();
        state.ResumeTiming();
    }
    state.counters["per_study"] = benchmark::Counter(
        kPatients * kStudies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HashedIndex(benchmark::State& state)
{
    const auto list = makeList(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, const ImageInfo*> index;
        for (const StudyInfo* study : list->studies())
            for (int r = 0; r < study->getChildCount(); ++r)
                for (const ImageInfo* image : study->getSeries(r)->getImageList())
                    index.emplace(image->getAttr(ImageAttr::SopInstanceUid), image);
        benchmark::DoNotOptimize(index.size());
    }
    state.counters["per_study"] = benchmark::Counter(
        kPatients * kStudies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_AddStudies)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HashedIndex)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
