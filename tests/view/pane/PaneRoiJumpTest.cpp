// The pane's jumps to the perfusion-analysis ROI images (events 180 to
// 212) on a stack that shows two series of one study: the ROIs are found
// in the focus image's series and the stack index is the image's place in
// the stack, or estimated from the left-ventricle ROI and the distances.
#include "PaneFixtures.h"

#include "../../model/document/sync/DocumentStacks.h"

#include "analysis/PerfusionAnalysisROIManager.h"
#include "analysis/PerfusionAnalysisROItation.h"
#include "model/SeriesInfo.h"
#include "util/MessageIds.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pane_test;

namespace {

// Series "2" (10 images, z 500 to 590) comes first in the stack, then the
// ROI series "1" (10 images, z 0 to 45); the focus is in series "1".
struct RoiScene {
    RoiScene() : study(1)
    {
        std::vector<ImageInfo*> stack;
        for (const char* number : {"1", "2"}) {
            auto* series = new SeriesInfo(&study, false);
            series->setValueString(0, std::string("1.2.826.0.1.") + number);
            series->setValueString(1, number);
            study.addChild(series);
            const bool rois = number[0] == '1';
            for (auto& image : axialSeries(10, rois ? 0 : 500, rois ? 5 : 10, number, &study, true)) {
                image->setProfile(&testProfile());
                series->addImage(image.release());
            }
            (rois ? roiSeries : otherSeries) = series;
        }
        for (SeriesInfo* series : {otherSeries, roiSeries})
            for (ImageInfo* image : series->getImageList())
                stack.push_back(image);
        scene = std::make_unique<PaneScene>(stack, 1, 1);
        // The series own the records.
        scene->model.setImages(stack, false);
        scene->model.setReady(true);
        scene->doc.setActiveModel(&scene->model);
        focusOn(0);
    }
    // Stack index of image i of the ROI series.
    static int at(int i) { return 10 + i; }
    void focusOn(int i) { scene->model.setFocusIndex(at(i)); }
    // ROI number on image i of the ROI series.
    void place(int roi, int i)
    {
        PerfusionAnalysisROIManager* manager = roiSeries->getPerfusionROIManager(true);
        manager->setRoiObject(roi, 100 + roi);
        roiSeries->getImage(i)->getPerfusionROI(true)->addRoiObject(100 + roi);
    }
    int jump(int event, int from = 0)
    {
        focusOn(from);
        scene->pane->update(&scene->doc, event, 0);
        return scene->model.getFocusIndex();
    }

    StudyInfo study;
    SeriesInfo* roiSeries = nullptr;
    SeriesInfo* otherSeries = nullptr;
    std::unique_ptr<PaneScene> scene;
};

} // namespace

TEST(PaneRoiJump, EventsFindOrEstimateTheRoiImage)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> rois;  // ROI number, image of the ROI series
        bool estimate;
        bool organ;
        int event;
        int expected;  // stack index; -1: the focus stays
    };
    // Distances used: LV to SMV (ROI 3) z 20, to PV (ROI 7) z 15; the
    // slices are 5 mm apart and their normal is +z.
    const Case cases[] = {
        {"191 finds the LV ROI", {{1, 4}}, false, false, 191, RoiScene::at(4)},
        {"197 finds ROI 7", {{1, 4}, {7, 6}}, false, false, 197, RoiScene::at(6)},
        {"208 finds ROI 7", {{1, 4}, {7, 6}}, false, false, 208, RoiScene::at(6)},
        {"a ROI on two images: the later one", {{7, 2}, {7, 8}}, false, false, 208, RoiScene::at(8)},
        {"201 finds ROI 11", {{11, 9}}, false, false, 201, RoiScene::at(9)},
        {"191 without a LV ROI", {{7, 6}}, false, false, 191, -1},
        {"180 estimates the LV from ROI 3", {{3, 2}}, false, false, 180, RoiScene::at(6)},
        {"180 takes the lowest placed ROI", {{7, 1}, {3, 2}}, false, false, 180, RoiScene::at(6)},
        {"180 without a target ROI", {{1, 4}}, false, false, 180, -1},
        {"186 needs the estimate switch", {{1, 4}}, false, false, 186, -1},
        {"186 estimates PV from the LV", {{1, 4}}, true, false, 186, RoiScene::at(1)},
        {"182 estimates SMV from the LV", {{1, 8}}, true, false, 182, RoiScene::at(4)},
        {"182 without the LV ROI", {{3, 8}}, true, false, 182, -1},
        {"202 falls back to the estimate", {{3, 2}}, false, false, 202, RoiScene::at(6)},
        {"208 falls back to the estimate", {{1, 4}}, true, false, 208, RoiScene::at(1)},
        {"185 takes the placed organ ROI 8", {{1, 4}, {8, 9}}, true, true, 185, RoiScene::at(9)},
        {"185 organ ROI needs the LV ROI", {{8, 9}}, true, true, 185, -1},
        {"185 without the organ switch estimates", {{1, 4}, {8, 9}}, true, false, 185, RoiScene::at(4)},
        {"an estimate outside the stack takes the nearest", {{1, 0}}, true, false, 182, RoiScene::at(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneSettingsScope keep;
        ViewScope view;
        RoiScene s;
        QXImageWnd::settings().lvToTarget[3 - 2] = {0, 0, 20};
        QXImageWnd::settings().lvToTarget[7 - 2] = {0, 0, 15};
        QXImageWnd::settings().lvToTarget[6 - 2] = {0, 0, 0};
        QXImageWnd::settings().perfusionJumpEstimate = c.estimate;
        QXImageWnd::settings().perfusionJumpUseOrganRoi = c.organ;
        for (const auto& [roi, image] : c.rois)
            s.place(roi, image);
        // Start away from every expected image.
        s.focusOn(5);
        s.scene->pane->update(&s.scene->doc, c.event, 0);
        EXPECT_EQ(s.scene->model.getFocusIndex(), c.expected < 0 ? RoiScene::at(5) : c.expected);
    }
}

TEST(PaneRoiJump, NothingFoundIsMinusOneAndTellsTheUser)
{
    PaneSettingsScope keep;
    ViewScope view;
    RoiScene s;
    // No ROI manager yet: every lookup fails, none gives index 0.
    EXPECT_EQ(QXImageWnd::indexInSeries(&s.scene->model, nullptr, 1), -1);
    EXPECT_EQ(QXImageWnd::indexOfROIImage(&s.scene->model, 191), -1);
    EXPECT_EQ(QXImageWnd::indexInSeries(nullptr, nullptr, 1), -1);
    EXPECT_EQ(s.jump(202, 5), RoiScene::at(5));
    EXPECT_EQ(view.context.messages, (std::vector<int>{msg::PutAROI_2047}));
    EXPECT_EQ(s.jump(205, 5), RoiScene::at(5));
    EXPECT_EQ(view.context.messages.back(), msg::PutTheROIOfLA_2048);
    // An image that the stack does not show.
    s.place(1, 2);
    auto stranger = makeSlice({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, "1", 99, &s.study, false);
    EXPECT_EQ(QXImageWnd::indexInSeries(&s.scene->model, stranger.get(), 1), -1);
    EXPECT_EQ(QXImageWnd::indexInSeries(&s.scene->model, nullptr, 1), RoiScene::at(2));
    // Events outside the ROI range ask for no ROI.
    EXPECT_EQ(QXImageWnd::indexOfROIImage(&s.scene->model, 190), -1);
    // Only the active stack jumps.
    s.scene->doc.setActiveModel(nullptr);
    EXPECT_EQ(s.jump(191, 5), RoiScene::at(5));
    EXPECT_EQ(view.context.messages.size(), 2u);
}
