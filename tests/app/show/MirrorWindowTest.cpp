// The mirror window over a shown study: its split setting and grid, and its
// picture compared with the same drawer's rendering of each stack.
#include "ShowScene.h"

#include "app/MirrorWindow.h"
#include "model/ImageInfo.h"
#include "ui/base/CommandId.h"
#include "view/render/ImageDrawer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

TEST(MirrorWindowTest, SplitTextsAndGrids)
{
    struct Case {
        const char* text;
        int mode;
        int count;
    } cases[] = {
        {"focus", MirrorWindow::kFocus, 1},       {"horizon1", MirrorWindow::kHorizon, 1},
        {"horizon5", MirrorWindow::kHorizon, 5},  {"vertical3", MirrorWindow::kVertical, 3},
        {"horizon6", MirrorWindow::kFocus, 1},    {"vertical0", MirrorWindow::kFocus, 1},
        {"Horizon2", MirrorWindow::kFocus, 1},    {"horizon22", MirrorWindow::kFocus, 1},
        {"", MirrorWindow::kFocus, 1},            {"vertical", MirrorWindow::kFocus, 1},
    };
    for (const Case& c : cases) {
        const MirrorWindow::Split split = MirrorWindow::parseSplit(c.text);
        EXPECT_EQ(split.mode, c.mode) << c.text;
        EXPECT_EQ(split.count, c.count) << c.text;
    }
    EXPECT_EQ(MirrorWindow::splitText({MirrorWindow::kVertical, 4}), "vertical4");
    EXPECT_EQ(MirrorWindow::splitText({MirrorWindow::kFocus, 1}), "focus");

    const MirrorWindow::Split horizon2{MirrorWindow::kHorizon, 2};
    const MirrorWindow::Grid five = MirrorWindow::gridOf(horizon2, 5);
    EXPECT_EQ(five.columns, 2);
    EXPECT_EQ(five.rows, 3);
    // Row by row: the fifth stack alone in the last row.
    EXPECT_EQ(MirrorWindow::cellOf(horizon2, five, 4, QSize(201, 300)), QRect(0, 200, 100, 100));
    const MirrorWindow::Split vertical3{MirrorWindow::kVertical, 3};
    const MirrorWindow::Grid one = MirrorWindow::gridOf(vertical3, 1);
    EXPECT_EQ(one.columns, 1);
    EXPECT_EQ(one.rows, 3);
    EXPECT_EQ(MirrorWindow::cellOf(vertical3, one, 0, QSize(90, 300)), QRect(0, 0, 90, 100));
    // Column by column in the vertical grid.
    const MirrorWindow::Grid four = MirrorWindow::gridOf(vertical3, 4);
    EXPECT_EQ(MirrorWindow::cellOf(vertical3, four, 3, QSize(200, 300)), QRect(100, 0, 100, 100));
}

// The drawer's own picture of a stack at a size, on the background.
QImage reference(ShowScene& s, ImageModel* model, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(int(colorRed(s.conf.bgColor)), int(colorGreen(s.conf.bgColor)), int(colorBlue(s.conf.bgColor))));
    ImageDrawer drawer(&s.doc, ImageDrawer::kScreen);
    drawer.setShowOverlayText(s.conf.showOverlay);
    drawer.setShowCurves(s.conf.showCurve);
    drawer.setOverlayOptions(s.conf.isDrawingMode(), model, false, true);
    QPainter painter(&image);
    drawer.draw(&painter, model, model->getFocusImage(), 0, 0, 0, SIZE{size.width(), size.height()}, RECT{}, RECT{},
                false, false);
    return image;
}

// The ready stacks in document order.
std::vector<ImageModel*> readyStacks(ShowScene& s)
{
    std::vector<ImageModel*> out;
    for (int i = 0; i < s.doc.getModelCount(); ++i)
        if (ImageModel* m = s.doc.getModelAt(i, false); m && m->getFocusImage()) {
            m->loadImage(m->getFocusImage(), nullptr, nullptr, nullptr, nullptr, false, ImageModel::LoadOptions{});
            if (m->getFocusImage()->hasPixelImage())
                out.push_back(m);
        }
    return out;
}

TEST(MirrorWindowTest, EachCellIsTheDrawersPictureOfItsStackAndTheActiveOneIsFramed)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:2", "a:ct:2", "a:ct:2"}));
    std::vector<ImageModel*> stacks = readyStacks(s);
    ASSERT_EQ(stacks.size(), 3u);
    s.doc.selectModels(stacks);
    s.doc.setActiveModel(stacks[1]);

    MirrorWindow mirror(&s.frame, &s.doc, &s.conf);
    ASSERT_TRUE(mirror.create());
    mirror.resize(401, 300);
    mirror.show();
    ASSERT_TRUE(mirror.onCommand(MirrorWindow::kHorizonCommand + 2));
    std::vector<ImageModel*> targets;
    s.doc.collectTargets(targets, nullptr, false);
    ASSERT_EQ(targets.size(), 3u);
    const QSize client = mirror.size();
    const MirrorWindow::Grid grid = MirrorWindow::gridOf(mirror.split(), 3);
    const int frame = s.conf.focusFrameWidth;
    for (int i = 0; i < 3; ++i) {
        const QRect cell = MirrorWindow::cellOf(mirror.split(), grid, i, client);
        const QImage expected = reference(s, targets[i], cell.size());
        const QImage got = mirror.bitmap().copy(cell);
        const bool active = targets[i] == stacks[1];
        EXPECT_EQ(active, mirror.activeCell() == cell);
        const QRect inside = active ? QRect(QPoint(0, 0), cell.size()).adjusted(frame, frame, -frame, -frame)
                                    : QRect(QPoint(0, 0), cell.size());
        EXPECT_EQ(got.copy(inside), expected.copy(inside)) << "cell " << i;
        if (active) {
            EXPECT_EQ(got.pixel(0, cell.height() / 2) & 0xFFFFFF,
                      qRgb(int(colorRed(s.conf.focusFrameColor)), int(colorGreen(s.conf.focusFrameColor)),
                           int(colorBlue(s.conf.focusFrameColor))) & 0xFFFFFF);
        }
    }
    // The empty fourth cell keeps the background.
    const QRect last = MirrorWindow::cellOf(mirror.split(), grid, 3, client);
    EXPECT_EQ(mirror.bitmap().pixel(last.center()) & 0xFFFFFF, 0u);

    // Alone, the active stack fills the window and follows its change.
    ASSERT_TRUE(mirror.onCommand(MirrorWindow::kFocusCommand));
    EXPECT_EQ(mirror.bitmap(), reference(s, stacks[1], client));
    s.doc.setActiveModel(stacks[2]);
    EXPECT_EQ(mirror.bitmap(), reference(s, stacks[2], client));
    // A painted window shows the bitmap (the size grip aside).
    QCoreApplication::processEvents();
    const QRect shown(0, 0, client.width() - 24, client.height() - 24);
    EXPECT_EQ(mirror.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(shown), mirror.bitmap().copy(shown));
}

TEST(MirrorWindowTest, NoActiveStackAndNoSize)
{
    ShowScene s;
    MirrorWindow mirror(&s.frame, &s.doc, &s.conf);
    ASSERT_TRUE(mirror.create());
    mirror.resize(120, 90);
    mirror.render();
    ASSERT_TRUE(mirror.hasBitmap());
    QImage background(mirror.size(), QImage::Format_RGB32);
    background.fill(QColor(int(colorRed(s.conf.bgColor)), int(colorGreen(s.conf.bgColor)), int(colorBlue(s.conf.bgColor))));
    EXPECT_EQ(mirror.bitmap(), background);
    mirror.resize(0, 0);
    mirror.render();
    EXPECT_FALSE(mirror.hasBitmap());
}

TEST(MirrorWindowTest, TheCommandOpensOneWindow)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:2"}));
    s.frame.executeCommand(toInt(CommandId::MIRRORWINDOW));
    s.frame.executeCommand(toInt(CommandId::MIRRORWINDOW));
    auto* mirror = qobject_cast<MirrorWindow*>(s.frame.mirrorWindow());
    ASSERT_NE(mirror, nullptr);
    EXPECT_TRUE(mirror->isVisible());
    EXPECT_EQ(s.frame.findChildren<MirrorWindow*>().size(), 1);
    EXPECT_TRUE(mirror->windowFlags() & Qt::Tool);
}

} // namespace
