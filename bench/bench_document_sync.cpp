// Synchronised paging and reference lines of the document.
//
// Paging: 16 selected axial stacks of 200 images in slice-location mode, 30
// observers, each attached to the document and to one stack (as a pane
// is). One step is QXImageDoc::pageWithSync by one image, the 15 other
// stacks following to the corresponding location; printed: the observer
// calls and the microseconds per step, the ratio to calling each observer
// once directly per code it heard, and the most times one observer heard
// one code in one step (1: nobody hears a code twice).
//
// Reference lines: REFERENCELINE_ALL with an active stack of 1,000 axial
// images drawn on a 512 x 512 sagittal image; printed: milliseconds per
// paint against the 2 ms target.

#include "image/VMkImage.h"
#include "image/draw/DrawUtil.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/DocumentSettings.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "ui/base/Observer.h"
#include "util/TextUtil.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string triple(double x, double y, double z)
{
    return util::formatG(x) + "\\" + util::formatG(y) + "\\" + util::formatG(z);
}

ImageInfo* slice(StudyInfo& study, const std::string& position, const std::string& orientation, double location,
                 int instance, int pixels)
{
    auto* r = new ImageInfo(nullptr, false, false);
    r->setStudy(&study);
    r->setAttrString(ImageAttr::SopInstanceUid, "1.2.826.0.2." + std::to_string(instance));
    r->setAttrString(ImageAttr::Modality, "CT");
    r->setAttrString(ImageAttr::PixelSpacingRow, "1");
    r->setAttrString(ImageAttr::PixelSpacingColumn, "1");
    r->setAttrString(21, position);
    r->setAttrString(20, orientation);
    r->setAttrString(ImageAttr::SliceLocation, util::formatG(location));
    r->completeAttributes();
    if (pixels > 0) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pixels) * pixels, 0);
        const PixelFormat format{.size = {pixels, pixels}, .samplesPerPixel = 1, .bitsStored = 8, .bitsAllocated = 8,
                                 .isSigned = false};
        const PixelInput input{.data = bytes.data(), .length = bytes.size(), .maskHighBits = true};
        r->setPixelImage(VMkImage::create(1, format, PixelCompression::Native, input).release());
    }
    return r;
}

void fillAxial(ImageModel& model, StudyInfo& study, int count, double step)
{
    std::vector<ImageInfo*> images;
    for (int i = 0; i < count; ++i)
        images.push_back(slice(study, triple(-32, -32, step * i), "1\\0\\0\\0\\1\\0", step * i, i, 0));
    model.setImages(std::move(images), true);
    model.setReady(true);
}

// Counts what it hears per code and the most of one code in one step.
class CountingObserver : public Observer {
public:
    void update(Subject*, std::int32_t code, std::intptr_t) override
    {
        ++calls;
        const int n = ++step[code];
        most = std::max(most, n);
    }
    long long calls = 0;
    int most = 0;
    std::map<std::int32_t, int> step;
};

constexpr int kStacks = 16;
constexpr int kObservers = 30;

void BM_PageWithSync(benchmark::State& state)
{
    StudyInfo study(1);
    study.setValue(12, "1.2.826.0.2");
    QXImageDoc doc;
    QXImageDoc::setSyncMode(1);
    for (int i = 0; i < kStacks; ++i) {
        ImageModel* m = doc.getModelAt(i, true);
        fillAxial(*m, study, 200, 5);
        m->setFocusIndex(100);
        m->setSelected(true);
    }
    doc.multiSelect = true;
    doc.setActiveModel(doc.getModelAt(0, false));
    doc.recaptureTargetsFromActive();
    std::vector<CountingObserver> observers(kObservers);
    for (int i = 0; i < kObservers; ++i) {
        doc.attach(&observers[static_cast<std::size_t>(i)]);
        doc.getModelAt(i % kStacks, false)->attach(&observers[static_cast<std::size_t>(i)]);
    }
    QXImageDoc::PageRequest request;
    request.kind = ImageModel::kPageBy;
    long long steps = 0;
    double seconds = 0;
    int most = 0;
    for (auto _ : state) {
        for (CountingObserver& o : observers)
            o.step.clear();
        request.count = steps % 2 == 0 ? 1 : -1;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(doc.pageWithSync(request));
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++steps;
        for (const CountingObserver& o : observers)
            most = std::max(most, o.most);
    }
    long long calls = 0;
    for (const CountingObserver& o : observers)
        calls += o.calls;
    // The same number of calls made directly, one per observer and code.
    CountingObserver direct;
    const long long perStep = steps ? calls / steps : 0;
    const auto start = Clock::now();
    for (long long i = 0; i < perStep * 1000; ++i) {
        direct.step.clear();
        static_cast<Observer&>(direct).update(&doc, static_cast<std::int32_t>(i % 3), 0);
    }
    const double directSeconds = std::chrono::duration<double>(Clock::now() - start).count() / 1000;
    const double perStepUs = steps ? seconds / steps * 1e6 : 0;
    std::printf("pageWithSync: %d stacks, %d observers: %lld observer calls and %.2f us per step; %lld direct "
                "calls take %.3f us (ratio %.0f); most hearings of one code by one observer in a step: %d\n",
                kStacks, kObservers, perStep, perStepUs, perStep, directSeconds * 1e6,
                directSeconds > 0 ? perStepUs / (directSeconds * 1e6) : 0.0, most);
    state.counters["observer_calls_per_step"] = static_cast<double>(perStep);
    state.counters["us_per_step"] = perStepUs;
    state.counters["most_per_code"] = most;
    for (int i = 0; i < kObservers; ++i) {
        doc.getModelAt(i % kStacks, false)->detach(&observers[static_cast<std::size_t>(i)]);
        doc.detach(&observers[static_cast<std::size_t>(i)]);
    }
    ImageModel::settings() = ImageModelSettings{};
}
BENCHMARK(BM_PageWithSync)->Iterations(2000);

void BM_ReferenceLinesAll(benchmark::State& state)
{
    DrawUtil::startupGdiplus(true);
    StudyInfo study(1);
    study.setValue(12, "1.2.826.0.2");
    QXImageDoc doc;
    DocumentSettings settings;
    settings.referenceLineAll = true;
    doc.setDocumentSettings(settings);
    ImageModel* active = doc.getModelAt(0, true);
    fillAxial(*active, study, 1000, 0.5);
    active->setFocusIndex(500);
    doc.setActiveModel(active);
    std::unique_ptr<ImageInfo> drawn(slice(study, triple(0, -256, 505), "0\\1\\0\\0\\0\\-1", 0, 5000, 512));
    drawn->setWindowSize(512, 512);
    QImage target(512, 512, QImage::Format_RGB32);
    double seconds = 0;
    long long paints = 0;
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter painter(&target);
        const auto start = Clock::now();
        doc.drawReferenceLines(&painter, drawn.get(), nullptr, 1);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++paints;
    }
    const double ms = paints ? seconds / paints * 1e3 : 0;
    std::printf("drawReferenceLines, REFERENCELINE_ALL, 1,000 images on 512 x 512: %.3f ms per paint (target "
                "under 2 ms)\n",
                ms);
    state.counters["ms_per_paint"] = ms;
    DrawUtil::shutdownGdiplus();
}
BENCHMARK(BM_ReferenceLinesAll)->Iterations(100);

} // namespace

BENCHMARK_MAIN();
