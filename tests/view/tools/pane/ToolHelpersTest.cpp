#include "ToolPaneScene.h"

#include "view/tools/HideCursorUtil.h"
#include "view/tools/ToolImageUtil.h"

#include <QImage>

using toolpane::ToolScene;

namespace {

POINT pt(int x, int y)
{
    return POINT{x, y};
}

} // namespace

TEST(HideCursorUtil, TwentyPixelsStayTwentyOneSnapBackAndTheEchoCounts0)
{
    ToolScene scene;
    scene.echoWarps = false;
    QXImageWnd* pane = scene.panes[0];
    const QPoint centre = pane->mapToGlobal(QPoint(100, 100));
    HideCursorUtil hide;
    ASSERT_TRUE(hide.begin(pane, pt(50, 40), pt(0, 0), true));
    EXPECT_FALSE(hide.begin(pane, pt(50, 40), pt(0, 0), true));
    ASSERT_EQ(scene.warps.size(), 1u);
    EXPECT_EQ(QPoint(scene.warps[0].x, scene.warps[0].y), centre);
    EXPECT_EQ(hide.getOffset(), pt(-50, -40));
    hide.onMove(pt(100, 100));  // the echo of the jump
    EXPECT_EQ(hide.getOffset(), pt(-50, -40));
    hide.onMove(pt(120, 100));
    EXPECT_EQ(scene.warps.size(), 1u);
    EXPECT_EQ(hide.getOffset(), pt(-30, -40));
    hide.onMove(pt(121, 100));
    ASSERT_EQ(scene.warps.size(), 2u);
    EXPECT_EQ(QPoint(scene.warps[1].x, scene.warps[1].y), centre);
    EXPECT_EQ(hide.getOffset(), pt(-29, -40));
    hide.onMove(pt(100, 100));  // the echo
    EXPECT_EQ(hide.getOffset(), pt(-29, -40));
    hide.end();
    EXPECT_FALSE(hide.isActive());
    EXPECT_EQ(QPoint(scene.warps.back().x, scene.warps.back().y), pane->mapToGlobal(QPoint(50, 40)));
}

TEST(HideCursorUtil, OffsetKeepsGrowingAcrossSnaps)
{
    ToolScene scene;
    scene.echoWarps = false;
    QXImageWnd* pane = scene.panes[0];
    HideCursorUtil hide;
    ASSERT_TRUE(hide.begin(pane, pt(60, 70), pt(10, 20), true));
    hide.onMove(pt(100, 100));
    hide.onMove(pt(115, 100));
    hide.onMove(pt(130, 100));  // snaps back
    hide.onMove(pt(100, 100));  // echo
    hide.onMove(pt(115, 100));
    EXPECT_EQ(hide.getOffset(), pt(45 + 10 - 60, 20 - 70));
}

TEST(HideCursorUtil, CentreOnImageTakesTheSelectedTile)
{
    ToolScene scene;
    HideCursorUtil hide;
    EXPECT_EQ(hide.centreOnImage(nullptr, scene.models[0]), pt(0, 0));
    scene.models[0]->setPanelDivide(2, 2, 3);
    const POINT centre = hide.centreOnImage(scene.panes[0], scene.models[0]);
    RECT tile;
    scene.panes[0]->getTileRect(tile, scene.models[0]->getSelectedPanel());
    const QPoint expected =
        scene.panes[0]->mapToGlobal(QPoint((tile.left + tile.right) / 2, (tile.top + tile.bottom) / 2));
    EXPECT_EQ(QPoint(centre.x, centre.y), expected);
}

TEST(StereoPoint, ImageUnderThePointByArrangement)
{
    ToolScene scene;
    ImageModel* model = scene.models[0];
    scene.makeMovie(0);
    ImageInfo* focus = model->getFocusImage();
    ImageInfo* partner = toolpane::valueRecord(9, scene.profile.get());
    focus->setPairedImage(partner, true);
    model->setPairedImages(true);
    const SIZE tile = model->getPanelSize();
    const POINT first{tile.cx / 2, tile.cy / 2}, second{tile.cx + 5, tile.cy / 2}, edge{tile.cx, 0};
    struct Row {
        int arrangement;
        POINT point;
        ImageInfo* image;
        bool onSecond;
    } rows[] = {
        {1, first, focus, false},   {1, second, partner, true}, {1, edge, partner, true},
        {2, first, focus, false},   {2, second, focus, false},  {3, first, partner, true},
        {3, second, partner, true}, {4, first, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.arrangement) + " at " + std::to_string(row.point.x));
        model->setStereoArrangement(row.arrangement);
        EXPECT_EQ(util::imageAtPoint(row.point, model), row.image);
        EXPECT_EQ(util::isPointOnSecondImage(row.point, model), row.onSecond);
    }
    EXPECT_TRUE(util::isInFirstStereoTile(pt(0, 0), model));
    EXPECT_FALSE(util::isInFirstStereoTile(pt(tile.cx, tile.cy - 1), model));
    EXPECT_FALSE(util::isInFirstStereoTile(pt(-1, 0), model));
}

TEST(StereoPoint, ANonMovieStereoStackAlwaysGivesTheFocusImage)
{
    ToolScene scene;
    ImageModel* model = scene.models[1];
    ImageInfo* focus = model->getFocusImage();
    focus->setPairedImage(toolpane::valueRecord(9, scene.profile.get()), true);
    model->setPairedImages(true);
    model->setStereoArrangement(1);
    for (POINT p : {pt(5, 5), pt(150, 5)}) {
        EXPECT_EQ(util::imageAtPoint(p, model), focus);
        EXPECT_FALSE(util::isPointOnSecondImage(p, model));
    }
    EXPECT_EQ(util::imageAtPoint(pt(5, 5), nullptr), nullptr);
    model->setReady(false);
    EXPECT_EQ(util::imageAtPoint(pt(5, 5), model), nullptr);
}

TEST(RenderImageToDib, SizeOfTheImageUnlessBothSidesAreGiven)
{
    ToolScene scene;
    ImageInfo* image = scene.focusImage(0);
    std::unique_ptr<QImage> own = util::renderImageToDib(scene.models[0], &scene.doc, image, true, 0, 50);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->size(), QSize(64, 64));
    EXPECT_EQ(own->format(), QImage::Format_RGB888);
    std::unique_ptr<QImage> sized = util::renderImageToDib(scene.models[0], &scene.doc, image, true, 32, 16);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->size(), QSize(32, 16));
    std::unique_ptr<QImage> unused = util::renderImageToDib(scene.models[0], &scene.doc, image, false, 32, 16);
    EXPECT_EQ(unused->size(), QSize(64, 64));
    // The image's grey value shows (value 0 of a window 4000/2000 is black,
    // so take an image with a brighter value).
    ImageInfo* bright = scene.models[0]->getImageAt(9);
    bright->setWindow(200, 900);
    std::unique_ptr<QImage> drawn = util::renderImageToDib(scene.models[0], &scene.doc, bright, true, 0, 0);
    ASSERT_TRUE(drawn);
    EXPECT_GT(qGray(drawn->pixel(32, 32)), 100);
}

TEST(RenderImageToDib, NullWithoutAnImageOrPixels)
{
    ToolScene scene;
    EXPECT_FALSE(util::renderImageToDib(scene.models[0], &scene.doc, nullptr, false, 0, 0));
    ImageInfo empty(nullptr, false, false);
    EXPECT_FALSE(util::renderImageToDib(scene.models[0], &scene.doc, &empty, false, 0, 0));
}
