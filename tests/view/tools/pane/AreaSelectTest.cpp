// The selected-area rectangle drawn, grabbed, constrained, squared and
// cleared with the left button in area mode on real panes.

#include "ToolPaneScene.h"

#include "view/tools/MHAreaSelect.h"

using toolpane::ToolScene;

namespace {

struct AreaScene : ToolScene {
    AreaScene()
    {
        conf.currentDrag[QXImageConf::kLeft] = MHAreaSelect::kMouseMode;
        conf.dragMargin = 3;
        doc.setActiveModel(models[0]);
    }
    // The window point of a point of the tile.
    QPoint window(int pane, QPoint tile) const
    {
        POINT origin{0, 0};
        panes[std::size_t(pane)]->toTilePoint(origin, -1);
        return tile - QPoint(origin.x, origin.y);
    }
    void set(int pane, RECT r) { models[std::size_t(pane)]->setSelectionRect(r, false); }
    RECT area(int pane) const { return models[std::size_t(pane)]->getSelectionRect(); }
    void dragTile(int pane, QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
    {
        drag(pane, Qt::LeftButton, window(pane, from), window(pane, to), m);
    }
    int hitAt(int pane, QPoint tile)
    {
        press(pane, Qt::LeftButton, window(pane, tile));
        const int hit = tool<MHAreaSelect>(pane)->getHit();
        release(pane, Qt::LeftButton, window(pane, tile));
        return hit;
    }
    int sendCommands() const
    {
        return int(std::count(frame.commands.begin(), frame.commands.end(), MHAreaSelect::kSendStackStateCommand));
    }
};

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

#define EXPECT_RECT(actual, l, t, r, b) EXPECT_TRUE(sameRect(actual, RECT{l, t, r, b}))

} // namespace

TEST(AreaSelect, DrawsANewRectangleOnEveryTarget)
{
    AreaScene scene;
    scene.selectAll();
    scene.dragTile(0, QPoint(20, 30), QPoint(80, 60));
    for (int i = 0; i < ToolScene::kPanes; ++i) {
        SCOPED_TRACE(i);
        EXPECT_RECT(scene.area(i), 20, 30, 80, 60);
    }
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
    EXPECT_EQ(scene.panes[0]->getCaptureCount(), 0);
    EXPECT_EQ(scene.sendCommands(), 0);
    // Drawn backwards it is normalised.
    scene.dragTile(0, QPoint(90, 95), QPoint(40, 45));
    EXPECT_RECT(scene.area(1), 40, 45, 90, 95);
}

TEST(AreaSelect, CornersAreGrabbedInTheirOrder)
{
    struct Case {
        const char* name;
        RECT rect;
        QPoint at;
        int hit;
    } cases[] = {
        {"near top-left and top-right", {50, 50, 54, 80}, {52, 50}, MHAreaSelect::kTopLeft},
        {"near top-right and bottom-right", {50, 50, 90, 54}, {90, 52}, MHAreaSelect::kTopRight},
        {"near bottom-left and bottom-right", {50, 20, 54, 50}, {52, 50}, MHAreaSelect::kBottomLeft},
        {"bottom-right alone", {20, 20, 60, 60}, {63, 64}, MHAreaSelect::kBottomRight},
        {"inside", {20, 20, 60, 60}, {40, 40}, MHAreaSelect::kInside},
        {"outside", {20, 20, 60, 60}, {100, 100}, MHAreaSelect::kNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaScene scene;
        scene.set(0, c.rect);
        EXPECT_EQ(scene.hitAt(0, c.at), c.hit);
    }
}

TEST(AreaSelect, AClickOutsideClearsInsideKeeps)
{
    AreaScene scene;
    scene.set(0, RECT{20, 20, 60, 60});
    scene.hitAt(0, QPoint(40, 40));
    EXPECT_RECT(scene.area(0), 20, 20, 60, 60);
    scene.hitAt(0, QPoint(20, 20));
    EXPECT_RECT(scene.area(0), 20, 20, 60, 60);
    scene.hitAt(0, QPoint(120, 120));
    EXPECT_RECT(scene.area(0), 0, 0, 0, 0);
}

TEST(AreaSelect, MovesAndResizesFromTheGrab)
{
    AreaScene scene;
    scene.set(0, RECT{20, 20, 60, 60});
    scene.dragTile(0, QPoint(40, 40), QPoint(55, 30));
    EXPECT_RECT(scene.area(0), 35, 10, 75, 50);
    // The top-left corner moves; the bottom-right stays.
    scene.dragTile(0, QPoint(35, 10), QPoint(25, 5));
    EXPECT_RECT(scene.area(0), 25, 5, 75, 50);
}

TEST(AreaSelect, ShiftKeepsASquareOrADoubleHeight)
{
    AreaScene scene;
    scene.dragTile(0, QPoint(40, 40), QPoint(80, 50), Qt::ShiftModifier);
    EXPECT_RECT(scene.area(0), 40, 40, 80, 80);
    scene.dragTile(0, QPoint(100, 100), QPoint(110, 140), Qt::ShiftModifier);
    EXPECT_RECT(scene.area(0), 100, 100, 140, 140);
    scene.conf.selAreaMode = 1;
    scene.dragTile(0, QPoint(40, 40), QPoint(70, 50), Qt::ShiftModifier);
    EXPECT_RECT(scene.area(0), 40, 40, 70, 100);
    scene.dragTile(0, QPoint(100, 40), QPoint(110, 100), Qt::ShiftModifier);
    EXPECT_RECT(scene.area(0), 100, 40, 130, 100);
}

TEST(AreaSelect, ADoubleClickSquaresAboutTheCentre)
{
    AreaScene scene;
    scene.selectAll();
    scene.set(0, RECT{20, 40, 120, 100});
    ASSERT_TRUE(scene.tool<MHAreaSelect>(0)->onButtonDblClk(MHandler::kLeft, POINT{scene.window(0, {60, 70}).x(),
                                                                                    scene.window(0, {60, 70}).y()}));
    EXPECT_RECT(scene.area(0), 20, 20, 120, 120);
    EXPECT_RECT(scene.area(2), 20, 20, 120, 120);
    // A square stays and reports false; so does a point outside.
    const QPoint inside = scene.window(0, {60, 70});
    EXPECT_FALSE(scene.tool<MHAreaSelect>(0)->onButtonDblClk(MHandler::kLeft, POINT{inside.x(), inside.y()}));
    const QPoint outside = scene.window(0, {150, 150});
    EXPECT_FALSE(scene.tool<MHAreaSelect>(0)->onButtonDblClk(MHandler::kLeft, POINT{outside.x(), outside.y()}));
    // Through the pane's own double click.
    scene.set(0, RECT{30, 20, 70, 100});
    scene.doubleClick(0, Qt::LeftButton, scene.window(0, {50, 50}));
    EXPECT_RECT(scene.area(0), 10, 20, 90, 100);
    EXPECT_EQ(scene.sendCommands(), 0);
}

TEST(AreaSelect, CtrlOrTheSendSettingAsksToSendTheStackState)
{
    AreaScene scene;
    scene.dragTile(0, QPoint(40, 40), QPoint(80, 80));
    EXPECT_EQ(scene.sendCommands(), 0);
    scene.dragTile(0, QPoint(100, 100), QPoint(140, 150), Qt::ControlModifier);
    EXPECT_EQ(scene.sendCommands(), 1);
    scene.conf.sendImageSelectArea = true;
    scene.dragTile(0, QPoint(40, 40), QPoint(80, 80));
    EXPECT_EQ(scene.sendCommands(), 2);
    // A click that only clears sends nothing.
    scene.hitAt(0, QPoint(190, 190));
    EXPECT_EQ(scene.sendCommands(), 2);
}
