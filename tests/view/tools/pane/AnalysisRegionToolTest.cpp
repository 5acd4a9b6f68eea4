// The histogram, pixel-map, profile-line and fat tools on real panes: the
// regions they leave on the stack and the events they tell.

#include "ToolPaneScene.h"

#include "analysis/FatAnalize.h"
#include "annotation/AntHistgram.h"
#include "annotation/AntPixelMap.h"
#include "annotation/AntProfileCurve.h"
#include "view/tools/MHFat.h"
#include "view/tools/MHHistgram.h"
#include "view/tools/MHPixelMap.h"
#include "view/tools/MHProfileCurve.h"

#include <algorithm>

using toolpane::EventLog;
using toolpane::ToolScene;

namespace {

class RegionScene : public ToolScene {
public:
    explicit RegionScene(int mode)
    {
        conf.currentDrag[QXImageConf::kLeft] = mode;
        models[0]->attach(&log);
    }
    ~RegionScene() { models[0]->detach(&log); }
    RegionScene(const RegionScene&) = delete;
    RegionScene& operator=(const RegionScene&) = delete;

    void click(QPoint at)
    {
        press(0, Qt::LeftButton, at);
        release(0, Qt::LeftButton, at);
    }
    POINT imagePoint(QPoint at, bool unrotated) const
    {
        POINT p{at.x(), at.y()};
        panes[0]->toTilePoint(p, -1);
        if (unrotated)
            focusImage(0)->windowToImage(p, true);
        else
            focusImage(0)->windowToScaledPoint(p, true);
        return p;
    }
    EventLog log;
};

const QPoint kRegionFrom{60, 60};
const QPoint kRegionTo{130, 120};

} // namespace

TEST(AnalysisRegionTools, OtherButtonsOrALeftPressWithAnotherHeldReachTheLaterTools)
{
    const int modes[] = {MHHistgram::kMouseMode, MHPixelMap::kMouseMode, MHProfileCurve::kMouseMode,
                         MHFat::kMouseMode};
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        RegionScene scene(mode);
        // The right button windows (mode 6) and the middle one zooms (23).
        scene.press(0, Qt::RightButton, kRegionFrom);
        scene.release(0, Qt::RightButton, kRegionFrom);
        scene.press(0, Qt::MiddleButton, kRegionFrom);
        scene.release(0, Qt::MiddleButton, kRegionFrom);
        scene.press(0, Qt::RightButton, kRegionFrom);
        scene.press(0, Qt::LeftButton, kRegionFrom);
        scene.release(0, Qt::LeftButton, kRegionFrom);
        scene.release(0, Qt::RightButton, kRegionFrom);
        EXPECT_EQ(scene.log.count(MHHistgram::kChanged) + scene.log.count(MHPixelMap::kChanged) +
                      scene.log.count(MHProfileCurve::kChanged),
                  0);
        EXPECT_EQ(scene.models[0]->getAntHistgram(false, 0), nullptr);
        EXPECT_EQ(scene.models[0]->getAntPixelMap(false), nullptr);
        EXPECT_EQ(scene.models[0]->getAntProfileCurve(false), nullptr);
        EXPECT_EQ(scene.focusImage(0)->getFatAnalysis(false), nullptr);
    }
}

TEST(AnalysisRegionTools, AHistogramRectangleFollowsTheDragAndAnEmptyOneIsDiscardedWith131)
{
    RegionScene scene(MHHistgram::kMouseMode);
    scene.drag(0, Qt::LeftButton, kRegionFrom, kRegionTo);
    AntHistgram* region = scene.models[0]->getAntHistgram(false, AntHistgram::kRect);
    ASSERT_NE(region, nullptr);
    const POINT a = scene.imagePoint(kRegionFrom, false), b = scene.imagePoint(kRegionTo, false);
    EXPECT_EQ(region->rect().left, std::min(a.x, b.x));
    EXPECT_EQ(region->rect().bottom, std::max(a.y, b.y));
    EXPECT_EQ(region->getImage(), scene.focusImage(0));
    EXPECT_GE(scene.log.count(MHHistgram::kChanged), 3);

    scene.log.events.clear();
    scene.click(kRegionFrom);
    EXPECT_EQ(scene.models[0]->getAntHistgram(false, AntHistgram::kRect), nullptr);
    EXPECT_EQ(scene.log.count(MHHistgram::kChanged), 2);
    EXPECT_FALSE(scene.tool<MHHistgram>(0)->isDragging());
}

TEST(AnalysisRegionTools, APolygonGetsOneVertexAClickAndClosesWithADoubleClick)
{
    RegionScene scene(MHHistgram::kMouseMode);
    scene.conf.histogramShape = AntHistgram::kPolygon;
    const QPoint clicks[] = {{50, 50}, {150, 50}, {150, 150}};
    for (const QPoint& at : clicks) {
        const std::size_t before = scene.log.events.size();
        scene.press(0, Qt::LeftButton, at);
        const std::size_t afterPress = scene.log.events.size();
        scene.release(0, Qt::LeftButton, at);
        // The release of an open polygon tells nothing.
        EXPECT_EQ(scene.log.events.size(), afterPress);
        EXPECT_GT(afterPress, before);
    }
    AntHistgram* polygon = scene.models[0]->getAntHistgram(false, AntHistgram::kPolygon);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->points().size(), 3u);
    EXPECT_FALSE(polygon->isClosed());
    scene.doubleClick(0, Qt::LeftButton, QPoint(50, 150));
    EXPECT_TRUE(polygon->isClosed());
    ASSERT_EQ(polygon->points().size(), 4u);
    const POINT last = scene.imagePoint(QPoint(50, 150), false);
    EXPECT_EQ(polygon->points()[3].x, last.x);
    EXPECT_EQ(polygon->points()[3].y, last.y);
    EXPECT_FALSE(scene.tool<MHHistgram>(0)->isDragging());
}

TEST(AnalysisRegionTools, CancelReleasesNoHoldTheToolDidNotTake)
{
    RegionScene scene(MHHistgram::kMouseMode);
    // Another holder keeps the background loading paused.
    scene.models[0]->holdBackgroundLoading(true);
    ASSERT_TRUE(scene.models[0]->isHoldingBackground());
    for (int mode : {MHHistgram::kMouseMode, MHPixelMap::kMouseMode, MHProfileCurve::kMouseMode}) {
        scene.conf.currentDrag[QXImageConf::kLeft] = mode;
        scene.press(0, Qt::LeftButton, kRegionFrom);
        scene.move(0, kRegionTo);
        scene.panes[0]->cancelAll();
        scene.held = {};
        EXPECT_TRUE(scene.models[0]->isHoldingBackground()) << mode;
    }
    EXPECT_EQ(scene.models[0]->getAntProfileCurve(false), nullptr);
    scene.models[0]->holdBackgroundLoading(false);
}

TEST(AnalysisRegionTools, ThePixelMapPointFollowsTheDrag)
{
    RegionScene scene(MHPixelMap::kMouseMode);
    scene.drag(0, Qt::LeftButton, kRegionFrom, kRegionTo);
    AntPixelMap* map = scene.models[0]->getAntPixelMap(false);
    ASSERT_NE(map, nullptr);
    const POINT end = scene.imagePoint(kRegionTo, true);
    EXPECT_EQ(map->getPoint().x, end.x);
    EXPECT_EQ(map->getPoint().y, end.y);
    EXPECT_GE(scene.log.count(MHPixelMap::kChanged), 3);
}

TEST(AnalysisRegionTools, AProfilePressNearAnEndMovesThatEnd)
{
    RegionScene scene(MHProfileCurve::kMouseMode);
    scene.drag(0, Qt::LeftButton, QPoint(40, 100), QPoint(160, 100));
    AntProfileCurve* curve = scene.models[0]->getAntProfileCurve(false);
    ASSERT_NE(curve, nullptr);
    const POINT start = curve->getStart();
    const POINT end = curve->getEnd();
    // The pane shows the image larger than its pixels: a window point a few
    // pixels off the end lies within 10 image pixels of it.
    scene.drag(0, Qt::LeftButton, QPoint(163, 102), QPoint(150, 160));
    EXPECT_EQ(curve->getStart().x, start.x);
    EXPECT_EQ(curve->getStart().y, start.y);
    EXPECT_NE(curve->getEnd().y, end.y);
    const POINT moved = scene.imagePoint(QPoint(150, 160), true);
    EXPECT_EQ(curve->getEnd().x, moved.x);
    EXPECT_EQ(curve->getEnd().y, moved.y);
    // A click of no length away from the line: no line, discarded.
    scene.click(QPoint(30, 180));
    EXPECT_EQ(scene.models[0]->getAntProfileCurve(false), nullptr);
}

TEST(AnalysisRegionTools, AFatReleaseStartsTheOutlineAndAPressMissingItIsNotTaken)
{
    RegionScene scene(MHFat::kMouseMode);
    scene.conf.fatCount = 12;
    scene.conf.fatDistance = 3;
    scene.click(QPoint(100, 100));
    FatAnalize* fat = scene.focusImage(0)->getFatAnalysis(false);
    ASSERT_NE(fat, nullptr);
    ASSERT_TRUE(fat->hasPoints());
    EXPECT_EQ(fat->outline().size(), 12u);
    EXPECT_EQ(fat->getSettings().distance, 3);
    EXPECT_GE(scene.log.count(MHFat::kChanged), 2);
    const auto before = fat->outline();
    // Far from every vertex: not taken.
    scene.press(0, Qt::LeftButton, QPoint(5, 5));
    EXPECT_FALSE(scene.tool<MHFat>(0)->isDragging());
    scene.release(0, Qt::LeftButton, QPoint(5, 5));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), fat->outline().begin(), fat->outline().end(), [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }));
    // On a vertex: dragged to the release point.
    POINT vertex = before[0];
    ASSERT_GT(scene.focusImage(0)->getDisplayScale(1), 0);
    QPoint window;
    bool found = false;
    for (int y = 0; y < ToolScene::kPaneSide && !found; ++y)
        for (int x = 0; x < ToolScene::kPaneSide && !found; ++x) {
            POINT p = scene.imagePoint(QPoint(x, y), false);
            scene.focusImage(0)->mirrorPoint(p);
            if (std::abs(p.x - vertex.x) <= 1 && std::abs(p.y - vertex.y) <= 1) {
                window = QPoint(x, y);
                found = true;
            }
        }
    ASSERT_TRUE(found);
    scene.drag(0, Qt::LeftButton, window, window + QPoint(20, 20));
    EXPECT_TRUE(fat->outline()[0].x != vertex.x || fat->outline()[0].y != vertex.y);
    EXPECT_EQ(fat->outline()[1].x, before[1].x);
}
