// The document's read-status propagation, called on every image read: one
// loaded patient with 40,000 images (40 series of 1,000), and the read
// image's loaded record looked up by study, SOP Instance UID and position.
// Printed: the time per call for an image early, in the middle and at the
// end of the study, through the document (its index of loaded images), and,
// as the in-process baseline, the walk of the study's series in order that
// the index replaces.

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/QXImageDoc.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kSeries = 40;
constexpr int kImagesPerSeries = 1000;

struct LoadedPatient {
    LoadedPatient()
    {
        auto* patient = new PatientInfo();
        StudyInfo source(0);
        source.setValueString(1, "P1");
        source.setValueString(12, "1.2.7");
        patient->addStudy(&source, false);
        patient->setValueString(PatientInfo::kPatientId, "P1");
        doc.installPatient(patient);
        study = doc.getCurrentPatient()->findStudyByUID("1.2.7");
        for (int s = 0; s < kSeries; ++s) {
            auto* series = new SeriesInfo(study, false);
            study->addChild(series);
            for (int i = 0; i < kImagesPerSeries; ++i)
                series->addImage(make(s, i).release());
        }
    }
    std::unique_ptr<ImageInfo> make(int series, int image) const
    {
        auto r = std::make_unique<ImageInfo>(nullptr, false, false);
        r->setStudy(study);
        r->setAttrString(ImageAttr::SopInstanceUid,
                         "1.2.7." + std::to_string(series) + "." + std::to_string(image));
        r->setAttrString(ImageAttr::PositionNo, "0");
        return r;
    }
    QXImageDoc doc;
    StudyInfo* study = nullptr;
};

void BM_PropagateReadStatus(benchmark::State& state)
{
    static LoadedPatient loaded;
    const int at = static_cast<int>(state.range(0));
    const auto read = loaded.make(at / kImagesPerSeries, at % kImagesPerSeries);
    for (auto _ : state)
        loaded.doc.propagateReadStatus(read.get());
}

// The baseline: each series asked in order, as a lookup without the index.
void BM_WalkSeries(benchmark::State& state)
{
    static LoadedPatient loaded;
    const int at = static_cast<int>(state.range(0));
    const auto read = loaded.make(at / kImagesPerSeries, at % kImagesPerSeries);
    const std::string uid = read->getAttr(ImageAttr::SopInstanceUid);
    for (auto _ : state) {
        ImageInfo* found = nullptr;
        for (int s = 0; s < loaded.study->getChildCount() && !found; ++s)
            found = static_cast<SeriesInfo*>(loaded.study->getChild(unsigned(s)))->findImage(uid, "0");
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

// The time column is the time per call.
BENCHMARK(BM_PropagateReadStatus)->Unit(benchmark::kNanosecond)->Arg(0)->Arg(kSeries * kImagesPerSeries / 2)->Arg(kSeries * kImagesPerSeries - 1);
BENCHMARK(BM_WalkSeries)->Unit(benchmark::kNanosecond)->Arg(0)->Arg(kSeries * kImagesPerSeries / 2)->Arg(kSeries * kImagesPerSeries - 1);
BENCHMARK_MAIN();
