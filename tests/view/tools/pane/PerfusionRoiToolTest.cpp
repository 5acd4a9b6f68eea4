// The perfusion ROI tool on real panes: circles drawn, moved, abandoned and
// numbered over the stack, with the colour step and the clipboard result.

#include "ToolPaneScene.h"

#include "analysis/PerfAnalysROIParam.h"
#include "analysis/PerfusionAnalysisROItation.h"
#include "view/tools/MHPerfAnalysROI.h"

#include <QClipboard>
#include <QGuiApplication>

using toolpane::EventLog;
using toolpane::ToolScene;

namespace {

class RoiScene : public ToolScene {
public:
    RoiScene()
    {
        conf.currentDrag[QXImageConf::kLeft] = 34;
        conf.perfusionAnalysisTool = 31;
        models[0]->attach(&log);
    }
    ~RoiScene() { models[0]->detach(&log); }
    RoiScene(const RoiScene&) = delete;
    RoiScene& operator=(const RoiScene&) = delete;

    void click(QPoint at)
    {
        press(0, Qt::LeftButton, at);
        release(0, Qt::LeftButton, at);
    }
    PerfusionAnalysisROItation* rois(int image = -1) const
    {
        ImageInfo* record = image < 0 ? focusImage(0) : models[0]->getImageAt(image);
        return record->getPerfusionROI(false);
    }
    EventLog log;
};

const QPoint kCentre{100, 100};

} // namespace

TEST(PerfusionRoiTool, ACircleIsDrawnWithTheParamOfTheSettings)
{
    RoiScene scene;
    scene.drag(0, Qt::LeftButton, kCentre, kCentre + QPoint(40, 0));
    ASSERT_NE(scene.rois(), nullptr);
    ASSERT_EQ(scene.rois()->circles().size(), 1u);
    const auto& circle = scene.rois()->circles()[0];
    EXPECT_GT(circle.radius, 1);
    EXPECT_EQ(circle.kind, 31);
    EXPECT_EQ(circle.organ, 2);
    EXPECT_EQ(MHPerfAnalysROI::organOf(12), 11);
    EXPECT_EQ(MHPerfAnalysROI::organOf(13), 0);
    EXPECT_TRUE(scene.models[0]->isPerfusionRoisChanged());
    EXPECT_GE(scene.log.count(MHPerfAnalysROI::kChanged), 3);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
}

TEST(PerfusionRoiTool, ARightPressDuringTheDragAbandonsTheRoi)
{
    RoiScene scene;
    scene.press(0, Qt::LeftButton, kCentre);
    scene.moveTo(0, kCentre, kCentre + QPoint(30, 0));
    ASSERT_EQ(scene.rois()->circles().size(), 1u);
    scene.press(0, Qt::RightButton, kCentre + QPoint(30, 0));
    EXPECT_FALSE(scene.tool<MHPerfAnalysROI>(0)->isDragging());
    EXPECT_TRUE(scene.rois()->circles().empty());
    scene.release(0, Qt::RightButton, kCentre + QPoint(30, 0));
    scene.release(0, Qt::LeftButton, kCentre + QPoint(30, 0));
    EXPECT_TRUE(scene.rois()->circles().empty());
}

TEST(PerfusionRoiTool, NumberingContinuesOverTheImagesOfTheStack)
{
    RoiScene scene;
    scene.conf.antNumberOfStack = true;
    scene.drag(0, Qt::LeftButton, kCentre, kCentre + QPoint(20, 0));
    scene.drag(0, Qt::LeftButton, QPoint(40, 40), QPoint(50, 40));
    ASSERT_TRUE(scene.models[0]->setFocusIndex(2));
    scene.drag(0, Qt::LeftButton, kCentre, kCentre + QPoint(20, 0));
    ASSERT_NE(scene.rois(2), nullptr);
    ASSERT_EQ(scene.rois(2)->circles().size(), 1u);
    EXPECT_EQ(scene.rois(2)->circles()[0].number, 3);
    EXPECT_EQ(scene.rois(0)->circles()[1].number, 2);
    EXPECT_EQ(scene.models[0]->getPerfusionRoiCounter(), 3);
}

TEST(PerfusionRoiTool, AnEmptyDoubleClickStillStepsTheColour)
{
    RoiScene scene;
    for (std::size_t i = 0; i < 13; ++i)
        scene.conf.antColors[i] = makeColorRef(0, unsigned(i + 1), 0);
    scene.conf.antColor = scene.conf.antColors[4];
    scene.conf.antColorCycle = true;
    // The pane's double-click tool, earlier in the chain, takes every double
    // click: the tool gets it after the pane's press and release.
    scene.click(QPoint(30, 30));
    scene.press(0, Qt::LeftButton, QPoint(30, 30));
    EXPECT_TRUE(scene.tool<MHPerfAnalysROI>(0)->onButtonDblClk(MHandler::kLeft, POINT{30, 30}));
    scene.release(0, Qt::LeftButton, QPoint(30, 30));
    EXPECT_EQ(scene.conf.antColor, scene.conf.antColors[5]);
    EXPECT_TRUE(scene.rois() == nullptr || scene.rois()->circles().empty());
}

TEST(PerfusionRoiTool, EveryReleaseCopiesTheLastRoisResult)
{
    RoiScene scene;
    scene.conf.everyCopyResult = true;
    QGuiApplication::clipboard()->clear();
    scene.drag(0, Qt::LeftButton, kCentre, kCentre + QPoint(40, 0));
    const double spacing = scene.focusImage(0)->getPixelSpacingX(false);
    const std::string first = scene.rois()->circles()[0].resultText(spacing);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), first);
    // Moving it is a release too.
    QGuiApplication::clipboard()->clear();
    scene.drag(0, Qt::LeftButton, kCentre, kCentre + QPoint(10, 10));
    EXPECT_EQ(scene.rois()->circles().size(), 1u);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), first);
    // The last ROI carries the second flag: the one before it is copied.
    scene.drag(0, Qt::LeftButton, QPoint(30, 30), QPoint(35, 30));
    ASSERT_EQ(scene.rois()->circles().size(), 2u);
    scene.rois()->circles()[1].secondFlag = true;
    QGuiApplication::clipboard()->clear();
    scene.drag(0, Qt::LeftButton, kCentre + QPoint(10, 10), kCentre);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), first);
}
