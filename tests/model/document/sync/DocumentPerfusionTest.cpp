// The perfusion services of the document: the ROI kinds a phase stack
// lacks, the automatic copy of ROIs to the other phases, the comparison
// stacks and the removal of spherical VOIs.
#include "DocumentStacks.h"

#include "analysis/PerfusionAnalysisROIClip.h"
#include "analysis/PerfusionAnalysisROIManager.h"
#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "model/SeriesInfo.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using S = DocumentStacks;

// Three phase stacks (the CT, the 10 mm axial and the sagittal stack), each
// with the series of its images in the study, acquired in the order axial
// 10 mm, sagittal, CT; the CT is active, the other two selected.
struct Phases : S {
    explicit Phases(bool pixels = false) : S(pixels)
    {
        const std::pair<int, const char*> phases[] = {{kCt, "120300"}, {kAxial10, "120100"}, {kSagittal, "120200"}};
        for (const auto& [stack, time] : phases) {
            ImageInfo* focus = model(stack)->getFocusImage();
            for (ImageInfo* image : model(stack)->getImageList())
                image->setAttrString(ImageAttr::AcquisitionTime, time);
            auto* series = new SeriesInfo(&study, false);
            series->setValueString(0, focus->getAttr(ImageAttr::SeriesInstanceUid));
            series->setValueString(1, focus->getAttr(ImageAttr::SeriesNumber));
            study.addChild(series);
        }
        doc.setActiveModel(model(kCt));
        doc.selectModels({model(kAxial10), model(kSagittal)});
    }
    SeriesInfo* seriesOf(int stack)
    {
        const ImageInfo* focus = model(stack)->getFocusImage();
        return study.getSeries(study.findSeriesIndex(focus->getAttr(ImageAttr::SeriesInstanceUid), {}));
    }
    PerfusionAnalysisROIManager* manager(int stack) { return seriesOf(stack)->getPerfusionROIManager(true); }
    std::vector<int> kindsOn(int stack)
    {
        std::vector<int> out;
        if (const PerfusionAnalysisROItation* rois = model(stack)->getFocusImage()->getPerfusionROI(false))
            for (const auto& circle : rois->circles())
                out.push_back(circle.kind);
        return out;
    }
};

PerfusionAnalysisROItation::Circle circleOfKind(int kind)
{
    PerfusionAnalysisROItation::Circle circle;
    circle.kind = kind;
    circle.radius = 3;
    return circle;
}

} // namespace

TEST(DocumentPerfusion, MissingRoiKinds)
{
    struct Case {
        const char* name;
        int mode;
        int stack;
        bool keepOrder;
        std::vector<int> present;  // kinds the stack's series has
        bool result;
        std::vector<int> missing;
    };
    const Case cases[] = {
        {"the first phase in mode 2 looks as mode 1", 2, S::kAxial10, false, {}, false, {6, 8}},
        {"the second phase in mode 2 needs the full list", 2, S::kSagittal, false, {1, 6}, false, {4, 2, 3, 5, 8}},
        {"the third phase in mode 4 looks as mode 3", 4, S::kCt, false, {7}, false, {6, 8, 9}},
        {"mode 5 everywhere", 5, S::kCt, false, {}, false, {6, 7, 8, 9, 10}},
        {"nothing missing", 1, S::kCt, false, {6, 8}, true, {}},
        {"kept order: what is missing is true", 3, S::kCt, true, {}, true, {6, 7, 8, 9}},
        {"no analysis mode", 0, S::kCt, false, {}, false, {}},
        {"an unknown mode needs nothing", 9, S::kCt, false, {}, true, {}},
        {"not a target", 1, S::kFusedParent, false, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phases p;
        p.doc.setPerfusionMode(c.mode);
        for (int stack : {S::kCt, S::kAxial10, S::kSagittal})
            p.manager(stack);
        for (int kind : c.present)
            p.manager(c.stack)->noteRoiKind(kind);
        std::vector<int> out{42};
        EXPECT_EQ(p.doc.findMissingPerfusionRois(out, p.model(c.stack), c.keepOrder), c.result);
        EXPECT_EQ(out, c.missing);
        const auto kept = p.doc.missingPerfusionRois.find(p.model(c.stack));
        const std::vector<int> stored = kept == p.doc.missingPerfusionRois.end() ? std::vector<int>{} : kept->second;
        EXPECT_EQ(stored, c.missing);
    }
}

TEST(DocumentPerfusion, MissingRoiKindsNeedThreeTargetsOrKeptOrder)
{
    Phases p;
    p.doc.setPerfusionMode(1);
    p.manager(S::kCt);
    p.doc.clearSelection();
    p.doc.selectModels({p.model(S::kAxial10)});
    std::vector<int> out;
    EXPECT_FALSE(p.doc.findMissingPerfusionRois(out, p.model(S::kCt), false));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(p.doc.missingPerfusionRois.empty());
    // With the order kept one target is enough; what is missing answers true.
    EXPECT_TRUE(p.doc.findMissingPerfusionRois(out, p.model(S::kCt), true));
    EXPECT_EQ(out, (std::vector<int>{6, 8}));
    // Without a ROI manager for the series: false.
    out.clear();
    EXPECT_FALSE(p.doc.findMissingPerfusionRois(out, p.model(S::kAxial10), true));
    EXPECT_TRUE(out.empty());
}

TEST(DocumentPerfusion, AutoCopyPastesEachKindTheTargetSeriesLacks)
{
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "keep");
        Phases p;
        p.model(S::kCt)->getFocusImage()->getPerfusionROI(true)->circles() = {circleOfKind(6), circleOfKind(8),
                                                                              circleOfKind(8)};
        PerfusionAnalysisROIClip clip;
        clip.setCircles({circleOfKind(6), circleOfKind(8), circleOfKind(9)});
        p.manager(S::kAxial10)->noteRoiKind(6);
        EventProbe probe;
        p.doc.attach(&probe);
        p.doc.autoCopyPerfusionRois(clip, overwrite);
        EXPECT_EQ(p.kindsOn(S::kAxial10), overwrite ? std::vector<int>({6, 8}) : std::vector<int>({8}));
        EXPECT_EQ(p.kindsOn(S::kSagittal), (std::vector<int>{6, 8}));
        EXPECT_TRUE(p.manager(S::kSagittal)->hasRoiOfKind(8));
        EXPECT_EQ(p.kindsOn(S::kCt).size(), 3u);  // the source keeps its own
        EXPECT_EQ(p.kindsOn(S::kFusedParent), std::vector<int>{});
        EXPECT_EQ(probe.codesFrom(&p.doc), (std::vector<std::int32_t>{event::PerfusionRoisChanged}));
        p.doc.detach(&probe);
    }
}

TEST(DocumentPerfusion, AutoCopyWithoutSourceRoisOnlyTells)
{
    Phases p;
    PerfusionAnalysisROIClip clip;
    clip.setCircles({circleOfKind(6)});
    EventProbe probe;
    p.doc.attach(&probe);
    p.doc.autoCopyPerfusionRois(clip, true);
    EXPECT_TRUE(p.kindsOn(S::kAxial10).empty());
    EXPECT_EQ(probe.codesFrom(&p.doc), (std::vector<std::int32_t>{event::PerfusionRoisChanged}));
    // Without an active stack nothing happens.
    p.doc.clearActiveModel();
    probe.events.clear();
    p.doc.autoCopyPerfusionRois(clip, true);
    EXPECT_TRUE(probe.events.empty());
    p.doc.detach(&probe);
}

TEST(DocumentPerfusion, ComparisonStackMirrorsTheLoadedImagesOnce)
{
    Phases p(true);
    // The CT's series holds its 20 images; the 10 mm series one image less
    // than its stack.
    for (auto& image : axialSeries(20, 0, 5, "1", &p.study))
        p.seriesOf(S::kCt)->addImage(image.release());
    for (auto& image : axialSeries(9, 0, 10, "2", &p.study))
        p.seriesOf(S::kAxial10)->addImage(image.release());
    int loads = 0;
    const auto loadAll = [&](ImageModel*) { ++loads; };

    EXPECT_FALSE(p.doc.addComparisonModel(p.model(S::kCt), {}));
    EXPECT_FALSE(p.doc.addComparisonModel(nullptr, loadAll));
    ASSERT_TRUE(p.doc.addComparisonModel(p.model(S::kCt), loadAll));
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(p.doc.getComparisonModels().size(), 1u);
    const ImageModel* mirror = p.doc.getComparisonModels().front();
    ASSERT_EQ(mirror->getImageList().size(), 20u);
    EXPECT_NE(mirror->getImageList()[5]->getPixelImage(), nullptr);
    EXPECT_NE(mirror->getImageList()[5], p.model(S::kCt)->getImageList()[5]);
    // The same series again: refused before anything loads.
    EXPECT_FALSE(p.doc.addComparisonModel(p.model(S::kCt), loadAll));
    EXPECT_EQ(loads, 1);
    // Lists of different lengths: refused, nothing kept.
    EXPECT_FALSE(p.doc.addComparisonModel(p.model(S::kAxial10), loadAll));
    EXPECT_EQ(p.doc.getComparisonModels().size(), 1u);
}

TEST(DocumentPerfusion, VoiSpheresLeaveTheMatchingImages)
{
    S s;
    const auto addVoi = [](ImageInfo* image, const char* guid) {
        auto voi = std::make_unique<AntObject>("voi_sphere");
        voi->setKey("GUID", guid);
        image->getAnnotation(true)->add(std::move(voi));
    };
    ImageInfo* ct3 = s.model(S::kCt)->getImageList()[3];
    ImageInfo* ct4 = s.model(S::kCt)->getImageList()[4];
    ImageInfo* ax3 = s.model(S::kAxial10)->getImageList()[3];
    addVoi(ct3, "G1");
    addVoi(ct4, "G1");
    addVoi(ax3, "G1");
    addVoi(ax3, "G2");
    EXPECT_FALSE(s.doc.deleteVoiSpheres("", "", "", "G9"));
    // One image by series, SOP and position.
    EXPECT_TRUE(s.doc.deleteVoiSpheres(ct3->getAttr(ImageAttr::SeriesInstanceUid),
                                       ct3->getAttr(ImageAttr::SopInstanceUid), "0", "G1"));
    EXPECT_EQ(ct3->getAnnotation(false)->getCount(), 0);
    EXPECT_EQ(ct3->getAnnotation(false)->removedObjects().size(), 1u);
    EXPECT_EQ(ct4->getAnnotation(false)->getCount(), 1);
    EXPECT_FALSE(s.doc.deleteVoiSpheres("", ct3->getAttr(ImageAttr::SopInstanceUid), "1", "G1"));
    // Empty keys match every image.
    EXPECT_TRUE(s.doc.deleteVoiSpheres("", "", "", "G1"));
    EXPECT_EQ(ct4->getAnnotation(false)->getCount(), 0);
    ASSERT_EQ(ax3->getAnnotation(false)->getCount(), 1);
    EXPECT_EQ(ax3->getAnnotation(false)->getAt(0)->keys().at("GUID"), "G2");
}
