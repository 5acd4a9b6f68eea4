#include "ToolPaneScene.h"

#include "model/StudyInfo.h"

#include <QFocusEvent>

using toolpane::ToolScene;

namespace {

const QPoint kWindowStart{100, 100};

// A right-button drag (the window/level button of the default modes).
void windowDrag(ToolScene& scene, QPoint by, Qt::KeyboardModifiers m = {})
{
    scene.drag(0, Qt::RightButton, kWindowStart, kWindowStart + by, m);
}

} // namespace

TEST(WindowLevel, PlainDragMovesWidthAndLevelByOneAPixel)
{
    ToolScene scene;
    scene.press(0, Qt::RightButton, kWindowStart);
    scene.moveTo(0, kWindowStart, kWindowStart + QPoint(30, -20));
    // Live: the focus image only.
    EXPECT_DOUBLE_EQ(scene.windowWidth(0), 4030);
    EXPECT_DOUBLE_EQ(scene.windowCenter(0), 2020);
    EXPECT_DOUBLE_EQ(scene.windowWidth(0, 3), 4000);
    EXPECT_TRUE(scene.tool<MHWWWL>(0)->isChanging());
    EXPECT_TRUE(scene.panes[0]->isLoaderLocked());
    scene.release(0, Qt::RightButton, kWindowStart + QPoint(30, -20));
    // The release spreads it over the stack and ends every hold.
    EXPECT_DOUBLE_EQ(scene.windowWidth(0, 3), 4030);
    EXPECT_DOUBLE_EQ(scene.windowCenter(0, 3), 2020);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_FALSE(scene.models[0]->isHoldingBackground());
    EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
    EXPECT_DOUBLE_EQ(scene.windowWidth(1), 4000);
}

TEST(WindowLevel, HighEndDragNarrowsToWidthOneHalfAUnitAboveTheLowerEnd)
{
    ToolScene scene;
    scene.setProfileKey("DragWindowingType", "high");
    scene.setProfileKey("DragWindowing", "100,100");
    windowDrag(scene, QPoint(60, 50));
    EXPECT_DOUBLE_EQ(scene.windowWidth(0), 1);
    EXPECT_DOUBLE_EQ(scene.windowCenter(0), 0.5);
    // A small upward move raises the upper end only; horizontal motion is
    // ignored.
    scene.setStackWindow(0, 4000, 2000);
    windowDrag(scene, QPoint(80, -10));
    EXPECT_DOUBLE_EQ(scene.windowWidth(0), 5000);
    EXPECT_DOUBLE_EQ(scene.windowCenter(0), 2500);
}

TEST(WindowLevel, LowEndDragMovesTheLowerEnd)
{
    ToolScene scene;
    scene.setProfileKey("DragWindowingType", "low");
    scene.setProfileKey("DragWindowing", "100,100");
    windowDrag(scene, QPoint(0, -50));
    EXPECT_DOUBLE_EQ(scene.windowWidth(0), 1);
    EXPECT_DOUBLE_EQ(scene.windowCenter(0), 3999.5);
}

TEST(WindowLevel, StepsOfTheProfileAndOfTheValueRange)
{
    struct Case {
        const char* name;
        const char* fixed;
        const char* steps;
        double width, center;
    } cases[] = {
        {"unreadable steps are one and one", "true", "abc", 4030, 2020},
        {"empty steps are one and one", "true", "", 4030, 2020},
        {"fixed steps", "true", "3,2", 4060, 2060},
        {"a range of 4096 gives 5 a pixel", "false", "3,2", 4150, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScene scene;
        scene.setProfileKey("DragFix", c.fixed);
        scene.setProfileKey("DragWindowing", c.steps);
        windowDrag(scene, QPoint(30, -20));
        EXPECT_DOUBLE_EQ(scene.windowWidth(0), c.width);
        EXPECT_DOUBLE_EQ(scene.windowCenter(0), c.center);
    }
}

TEST(WindowLevel, AltUsesTheAltSteps)
{
    ToolScene scene;
    windowDrag(scene, QPoint(30, -20), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(scene.windowWidth(0), 4300);
    EXPECT_DOUBLE_EQ(scene.windowCenter(0), 2200);
}

TEST(WindowLevel, InversionsReverseTheirDirections)
{
    struct Case {
        const char* name;
        bool wl, ww, mono1;
        double width, center;
    } cases[] = {
        {"none", false, false, false, 4030, 2020},
        {"level inverted", true, false, false, 4030, 1980},
        {"width inverted", false, true, false, 3970, 2020},
        {"MONOCHROME1 reverses the level", false, false, true, 4030, 1980},
        {"both level reversals cancel", true, false, true, 4030, 2020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScene scene;
        scene.conf.wlInvert = c.wl;
        scene.conf.wwInvert = c.ww;
        if (c.mono1) {
            scene.setProfileKey("InvertMono1", "true");
            PixelFormat format;
            format.size = {64, 64};
            format.bitsAllocated = 16;
            format.bitsStored = 12;
            format.isMonochrome1 = true;
            std::vector<std::uint16_t> pixels(64 * 64, 100);
            PixelInput input;
            input.data = reinterpret_cast<const std::uint8_t*>(pixels.data());
            input.length = pixels.size() * 2;
            scene.focusImage(0)->setPixelImage(VMkImage::create(0, format, PixelCompression::Native, input).release());
            ASSERT_TRUE(scene.focusImage(0)->getPixelImage()->getIsMonochrome1());
        }
        windowDrag(scene, QPoint(30, -20));
        EXPECT_DOUBLE_EQ(scene.windowWidth(0), c.width);
        EXPECT_DOUBLE_EQ(scene.windowCenter(0), c.center);
    }
}

TEST(WindowLevel, DsaStackChangesRateAndInterceptWithinTheirRange)
{
    ToolScene scene;
    auto dsa = std::make_unique<ImageModel::DsaParameter>();
    dsa->rate = 50;
    dsa->intercept = 50;
    scene.models[0]->setDsaParameter(std::move(dsa));
    windowDrag(scene, QPoint(41, 0));
    EXPECT_DOUBLE_EQ(scene.models[0]->getDsaParameter()->rate, 70);
    EXPECT_DOUBLE_EQ(scene.models[0]->getDsaParameter()->intercept, 50);
    EXPECT_DOUBLE_EQ(scene.windowWidth(0), 4000);
    windowDrag(scene, QPoint(300, -300));
    EXPECT_DOUBLE_EQ(scene.models[0]->getDsaParameter()->rate, 100);
    EXPECT_DOUBLE_EQ(scene.models[0]->getDsaParameter()->intercept, 100);
    windowDrag(scene, QPoint(-400, 400));
    EXPECT_DOUBLE_EQ(scene.models[0]->getDsaParameter()->rate, 0);
    EXPECT_DOUBLE_EQ(scene.models[0]->getDsaParameter()->intercept, 0);
}

TEST(WindowLevel, DragBelowTheThresholdChangesNothing)
{
    ToolScene scene;
    scene.doc.setActiveModel(scene.models[1]);
    scene.press(0, Qt::RightButton, kWindowStart);
    scene.move(0, kWindowStart + QPoint(9, -9));
    scene.release(0, Qt::RightButton, kWindowStart + QPoint(9, -9));
    for (int stack = 0; stack < ToolScene::kPanes; ++stack) {
        EXPECT_DOUBLE_EQ(scene.windowWidth(stack), 4000);
        EXPECT_DOUBLE_EQ(scene.windowCenter(stack), 2000);
    }
    // The press stayed a click: the pop-up's, which selects the pane's stack.
    EXPECT_EQ(scene.doc.getActiveModel(), scene.models[0]);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
}

TEST(WindowLevel, FocusLossDuringADragCommitsLikeARelease)
{
    ToolScene scene;
    scene.press(0, Qt::RightButton, kWindowStart);
    scene.moveTo(0, kWindowStart, kWindowStart + QPoint(30, -20));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(scene.panes[0], &out);
    EXPECT_FALSE(scene.tool<MHWWWL>(0)->isDragging());
    EXPECT_DOUBLE_EQ(scene.windowWidth(0, 5), 4030);
    EXPECT_DOUBLE_EQ(scene.windowCenter(0, 5), 2020);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    // The release that follows changes nothing more.
    scene.release(0, Qt::RightButton, kWindowStart + QPoint(80, -20));
    EXPECT_DOUBLE_EQ(scene.windowWidth(0, 5), 4030);
}

TEST(WindowLevel, UpdateRangeLimitsTheLiveUpdateToItsSquare)
{
    ToolScene scene;
    scene.conf.wwwlUpdateRange = 16;
    scene.press(0, Qt::RightButton, kWindowStart);
    scene.moveTo(0, kWindowStart, kWindowStart + QPoint(30, 0));
    EXPECT_TRUE(scene.focusImage(0)->isWindowingAreaOn());
    scene.release(0, Qt::RightButton, kWindowStart + QPoint(30, 0));
    EXPECT_FALSE(scene.focusImage(0)->isWindowingAreaOn());
    // A range as large as the image re-windows the whole image.
    scene.conf.wwwlUpdateRange = 64;
    scene.press(0, Qt::RightButton, kWindowStart);
    scene.moveTo(0, kWindowStart, kWindowStart + QPoint(30, 0));
    EXPECT_FALSE(scene.focusImage(0)->isWindowingAreaOn());
    scene.release(0, Qt::RightButton, kWindowStart + QPoint(30, 0));
}

TEST(WindowLevel, AStartWidthOfZeroCarriesTheOffsetOnly)
{
    ToolScene scene;
    scene.setProfileKey("WWWLANYPER", "true");
    scene.setProfileKey("WWWLTARGET", "any");
    scene.setStackWindow(0, 0, 2000);
    scene.doc.setActiveModel(scene.models[0]);
    windowDrag(scene, QPoint(30, -20));
    // Width 0 reads as 1: the ratio of the drag stays finite either way.
    EXPECT_TRUE(std::isfinite(scene.windowWidth(0, 4)));
    EXPECT_DOUBLE_EQ(scene.windowCenter(0, 4), 2020);
}

TEST(WindowLevel, MovieCinePausesForTheDragAndResumesWithTheOtherPanes)
{
    ToolScene scene;
    scene.makeMovie(0);
    // A shown study always has an active stack (without one a right press
    // stops the pane's paging for the pop-up before the drag sees it).
    scene.doc.setActiveModel(scene.models[0]);
    scene.panes[0]->startAutoPaging(10.0, true);
    scene.panes[1]->startAutoPaging(10.0, true);
    scene.press(0, Qt::RightButton, kWindowStart);
    EXPECT_FALSE(scene.panes[0]->autoPagingActive());
    EXPECT_FALSE(scene.panes[1]->autoPagingActive());
    scene.moveTo(0, kWindowStart, kWindowStart + QPoint(30, 0));
    scene.release(0, Qt::RightButton, kWindowStart + QPoint(30, 0));
    EXPECT_TRUE(scene.panes[0]->autoPagingActive());
    EXPECT_TRUE(scene.panes[1]->autoPagingActive());
    EXPECT_FALSE(scene.panes[2]->autoPagingActive());
}

TEST(WindowLevel, MainFramePagingRestartsAfterAChangeWithRestart)
{
    ToolScene scene;
    scene.conf.autoPagingRestart = true;
    scene.frame.paging = {true, 15, false};
    windowDrag(scene, QPoint(30, 0));
    ASSERT_EQ(scene.frame.started.size(), 1u);
    EXPECT_EQ(scene.frame.started[0], std::make_pair(15, false));
    scene.press(0, Qt::RightButton, kWindowStart);
    scene.release(0, Qt::RightButton, kWindowStart);
    EXPECT_EQ(scene.frame.started.size(), 1u);
}

// The release decision: which images of the three stacks take the window.
// Stacks 0 and 1 show one study, stack 2 another; all three are selected
// and stack 0 is active. 'L' the dragged window (4030/2020), 'R' the own
// window scaled by 4030/4000 and moved by 20, '-' unchanged.
TEST(WindowLevel, ReleaseDecisionTable)
{
    struct Row {
        const char* anyPer;
        const char* target;
        Qt::KeyboardModifiers keys;
        bool selected;
        const char* expected;  // stack 0's other image, stack 1, stack 2
    } rows[] = {
        {"true", "once", {}, true, "---"},
        {"true", "study", {}, true, "RR-"},
        {"true", "study", Qt::ControlModifier, true, "R--"},
        {"true", "series", Qt::ShiftModifier, true, "RRR"},
        {"true", "series", {}, true, "R--"},
        {"true", "any", {}, true, "RRR"},
        {"true", "any", Qt::ControlModifier, true, "R--"},
        {"true", "any", {}, false, "R--"},
        {"false", "once", Qt::ShiftModifier, true, "L--"},
        {"false", "once", {}, true, "---"},
        {"false", "study", Qt::ControlModifier, true, "L--"},
        {"false", "study", {}, true, "LL-"},
        {"false", "series", {}, false, "L--"},
        {"false", "any", {}, false, "L--"},
        {"false", "any", Qt::ControlModifier, true, "L--"},
        {"false", "any", {}, true, "LLL"},
        {"false", "series", {}, true, "L--"},
        {"false", "series", Qt::ShiftModifier, true, "LLL"},
    };
    const double own[3][2] = {{4000, 2000}, {2000, 1000}, {3000, 1500}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.anyPer) + " " + row.target + " keys " + std::to_string(int(row.keys)) +
                     (row.selected ? " selected" : " not selected"));
        ToolScene scene;
        StudyInfo first(1), second(1);
        first.setValue(12, "1.2.1");
        second.setValue(12, "1.2.2");
        for (int stack = 0; stack < ToolScene::kPanes; ++stack) {
            scene.setStackWindow(stack, own[stack][0], own[stack][1]);
            for (ImageInfo* image : scene.models[std::size_t(stack)]->getImageList())
                image->setStudy(stack == 2 ? &second : &first);
            scene.models[std::size_t(stack)]->setSelected(true);
        }
        scene.doc.multiSelect = true;
        scene.doc.setActiveModel(scene.models[0]);
        scene.doc.selectionSuspended = !row.selected;
        scene.setProfileKey("WWWLANYPER", row.anyPer);
        scene.setProfileKey("WWWLTARGET", row.target);
        windowDrag(scene, QPoint(30, -20), row.keys);
        EXPECT_DOUBLE_EQ(scene.windowWidth(0), 4030);
        EXPECT_DOUBLE_EQ(scene.windowCenter(0), 2020);
        const struct {
            int stack, image;
        } probes[3] = {{0, 1}, {1, 0}, {2, 0}};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("probe " + std::to_string(k));
            const int stack = probes[k].stack;
            double width = own[stack][0], center = own[stack][1];
            if (row.expected[k] == 'L')
                width = 4030, center = 2020;
            else if (row.expected[k] == 'R')
                width = own[stack][0] * 4030 / 4000, center = own[stack][1] + 20;
            EXPECT_NEAR(scene.windowWidth(stack, probes[k].image), width, 1e-9);
            EXPECT_NEAR(scene.windowCenter(stack, probes[k].image), center, 1e-9);
        }
        for (ImageModel* model : scene.models)
            for (ImageInfo* image : model->getImageList())
                image->setStudy(nullptr);
    }
}
