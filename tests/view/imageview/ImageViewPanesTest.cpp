// Finding and addressing the panes of the image view, and the commands that
// rearrange stacks and spans without changing the grid.

#include "ViewFixtures.h"

#include "ui/base/CommandId.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/pane/QXImageWnd.h"
#include "view/serieslist/SeriesListWnd.h"
#include "view/serieslist/SeriesListWndList.h"
#include "view/thumlist/ThumListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace view_test;

namespace {

TEST(ImageViewPanes, AltClickMergesPanesByTheBorderRules)
{
    struct Case {
        const char* name;
        int pane;
        QPoint offset;  // from the pane's bottom-right corner (exclusive)
        int columns, rows;
        bool merged;
    };
    const Case cases[] = {
        {"right of the right edge", 0, QPoint(5, -100), 1, 0, true},
        {"last column: nothing to the right", 1, QPoint(5, -100), 0, 0, false},
        {"bottom-right corner", 0, QPoint(0, 0), 1, 1, true},
        {"below the bottom edge", 0, QPoint(-100, 5), 0, 1, true},
        {"bottom row: nothing below", 2, QPoint(-100, 5), 0, 0, false},
        {"inside the pane", 0, QPoint(-100, -100), 0, 0, false},
    };
    for (const Case& c : cases) {
        ViewScene scene;
        QXImageWnd* pane = scene.pane(c.pane);
        const QRect g = pane->geometry();
        const QPoint at = QPoint(g.left() + g.width(), g.top() + g.height()) + c.offset;
        EXPECT_EQ(scene.view.mergeAtBorder(POINT{at.x(), at.y()}), c.merged) << c.name;
        EXPECT_EQ(scene.view.placementOf(pane)->spanColumns, c.columns) << c.name;
        EXPECT_EQ(scene.view.placementOf(pane)->spanRows, c.rows) << c.name;
    }
}

TEST(ImageViewPanes, AltClickThroughTheEventFilterMerges)
{
    ViewScene scene;
    QXImageWnd* pane = scene.pane(0);
    // 5 pixels right of the right edge lies on the neighbour (1 pixel gap).
    const QPoint local(5 + 400 - 401, 50);
    QWidget* target = scene.pane(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), target->mapToGlobal(QPointF(local)), Qt::LeftButton,
                      Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(scene.view.placementOf(pane)->spanColumns, 1);
    EXPECT_TRUE(scene.pane(1)->isHidden());
}

// A key pressed on the view itself, or on a pane other than the active one,
// is the active pane's: its mode lasts until the key is released. A
// division step that no pane takes is posted to the main window.
TEST(ImageViewPanes, KeysGoToTheActivePaneBeforeTheFocusedWindow)
{
    pane_test::ViewScope context;
    ViewScene scene;
    for (int i = 0; i < 2; ++i)
        fill(scene.model(i), 100 * i);
    scene.doc.setActiveModel(scene.model(1));
    KeyConfigCtrl keys;
    keys.getMap(false, false, false).setCommand('A', static_cast<unsigned>(toInt(CommandId::ZOOM)), false);
    keys.getMap(false, false, false).setCommand('B', static_cast<unsigned>(toInt(CommandId::DIVOFFSET_NEXT)), false);
    ViewContext::setKeyConfig(&keys);
    for (QWidget* target : {static_cast<QWidget*>(&scene.view), static_cast<QWidget*>(scene.pane(0))}) {
        SCOPED_TRACE(target == &scene.view ? "view" : "other pane");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(target, &press);
        EXPECT_TRUE(press.isAccepted());
        EXPECT_TRUE(context.conf.getMouseModeFlag(23));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(target, &release);
        EXPECT_FALSE(context.conf.getMouseModeFlag(23));
    }
    // Without an active pane the division step still reaches the frame.
    scene.doc.clearActiveModel();
    QKeyEvent step(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(&scene.view, &step);
    EXPECT_EQ(context.frame.commands, std::vector<unsigned>{static_cast<unsigned>(toInt(CommandId::DIVOFFSET_NEXT))});
    ViewContext::setKeyConfig(nullptr);
}

TEST(ImageViewPanes, GrowSpanStaysInsideTheGrid)
{
    ViewScene scene;
    QXImageWnd* pane = scene.pane(1);
    scene.view.growSpan(pane, 1, 0);
    EXPECT_EQ(scene.view.placementOf(pane)->spanColumns, 0) << "column 1 is the last";
    scene.view.growSpan(pane, 0, 1);
    EXPECT_EQ(scene.view.placementOf(pane)->spanRows, 1);
    scene.view.growSpan(pane, 0, -2);
    EXPECT_EQ(scene.view.placementOf(pane)->spanRows, 1) << "never below 0";
    scene.model(1)->setSelected(true);
    EXPECT_TRUE(scene.view.resetSelectedSpans());
    EXPECT_EQ(scene.view.placementOf(pane)->spanRows, 0);
    EXPECT_FALSE(scene.view.resetAllSpans());
}

TEST(ImageViewPanes, MoveStackShiftsTheStacksBetween)
{
    ViewScene scene;
    ImageModel* m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = scene.model(i);
    int palettes = 0;
    QXImageView::hooks().updatePalettes = [&] { ++palettes; };
    ASSERT_TRUE(scene.view.moveStackWnd(m[0], m[3], false));
    const ImageModel* expected[] = {m[3], m[0], m[1], m[2]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.model(i), expected[i]) << "pane " << i;
        EXPECT_EQ(scene.doc.getModelAt(i, false), expected[i]) << "stack " << i;
    }
    EXPECT_EQ(palettes, 1);

    // Back the other way, then a plain swap.
    ASSERT_TRUE(scene.view.moveStackWnd(m[2], m[3], false));
    EXPECT_EQ(scene.model(0), m[0]);
    EXPECT_EQ(scene.model(3), m[3]);
    ASSERT_TRUE(scene.view.moveStackWnd(m[1], m[3], true));
    EXPECT_EQ(scene.model(1), m[3]);
    EXPECT_EQ(scene.model(3), m[1]);
    EXPECT_FALSE(scene.view.moveStackWnd(nullptr, m[1], false));
    EXPECT_TRUE(scene.view.moveStackWnd(m[1], m[1], false));
}

TEST(ImageViewPanes, PaneAddressesOverPanels)
{
    ViewScene scene;
    scene.conf.monitorSplit = 2;
    scene.relayout();
    ASSERT_EQ(scene.view.paneCount(), 8);
    EXPECT_EQ(scene.view.getWndAt(1, 0), scene.pane(4));
    EXPECT_EQ(scene.view.getWndAt(0, 3), scene.pane(3));
    EXPECT_EQ(scene.view.getWndAt(1, 4), nullptr) << "cell outside the panel";
    EXPECT_EQ(scene.view.getWndAt(2, 0), nullptr) << "panel outside the grid";
    EXPECT_EQ(scene.view.getWndAt(-1, 0), nullptr);
    EXPECT_EQ(scene.view.getWnd(8), nullptr);

    // Row 1 over both panels, column 0 of panel 1, neighbours over the whole grid.
    std::vector<QXImageWnd*> row;
    scene.view.collectRowWnds(row, 0, 1);
    EXPECT_EQ(row, (std::vector<QXImageWnd*>{scene.pane(2), scene.pane(3), scene.pane(6), scene.pane(7)}));
    std::vector<QXImageWnd*> column;
    scene.view.collectColumnWnds(column, 1, 0);
    EXPECT_EQ(column, (std::vector<QXImageWnd*>{scene.pane(4), scene.pane(6)}));
    EXPECT_EQ(scene.view.neighbourWnd(scene.pane(1), 1, 0), scene.pane(4));
    EXPECT_EQ(scene.view.neighbourWnd(scene.pane(1), 9, 9), scene.pane(7)) << "clamped";
    EXPECT_EQ(scene.view.stepWnd(scene.pane(1), 2), scene.pane(3));
    EXPECT_EQ(scene.view.stepWnd(scene.pane(1), -1), scene.pane(0));
    EXPECT_EQ(scene.view.stepWnd(scene.pane(1), 0), scene.pane(1));

    std::vector<QXImageWnd*> inPanel, all;
    scene.view.collectWndsFrom(scene.pane(2), 0, inPanel);
    scene.view.collectWndsFrom(scene.pane(2), 1, all);
    EXPECT_EQ(inPanel, (std::vector<QXImageWnd*>{scene.pane(2), scene.pane(3)}));
    EXPECT_EQ(all.size(), 6u);
}

TEST(ImageViewPanes, SeriesPanelsHideTheOwnPanesFromLookups)
{
    ViewScene scene;
    ImageModel* model = scene.model(0);
    scene.doc.setActiveModel(model);
    EXPECT_EQ(scene.view.findWndOfModel(model), scene.pane(0));
    EXPECT_EQ(scene.view.getActiveWnd(true), scene.pane(0));
    scene.view.setSeriesPanelMode(1);
    ASSERT_TRUE(scene.view.hasSeriesPanels());
    EXPECT_TRUE(scene.pane(0)->isHidden());
    EXPECT_EQ(scene.pane(0)->getImageModel(), model) << "placed, but hidden";
    EXPECT_EQ(scene.view.findWndOfModel(model), nullptr);
    EXPECT_EQ(scene.view.getActiveWnd(true), nullptr);
    EXPECT_EQ(scene.view.getWndAtPoint(POINT{10, 10}), nullptr);
    EXPECT_EQ(scene.view.findSeriesListWndOfModel(model, true), nullptr) << "no panel yet";

    // A panel with a pane of its own showing the same stack answers instead.
    fill(model, 100);
    auto panel = std::make_unique<SeriesListWnd>();
    SeriesListWnd* panelWnd = panel.get();
    auto* panelPane = new QXImageWnd(nullptr, false);
    panelPane->create(panelWnd, &scene.doc, model, 5000);
    panelWnd->addPane(panelPane);
    scene.view.seriesPanels()->addPanel(std::move(panel));
    panelWnd->setGeometry(0, 0, 300, 300);
    panelPane->setGeometry(10, 10, 100, 100);
    panelWnd->show();
    panelPane->show();
    EXPECT_EQ(scene.view.findWndOfModel(model), panelPane);
    EXPECT_EQ(scene.view.getActiveWnd(true), panelPane);
    EXPECT_EQ(scene.view.findWndOfImage(model->getImageAt(0)), panelPane);
    const QPoint inPane = panelPane->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(scene.view.getWndAtPoint(POINT{inPane.x(), inPane.y()}), panelPane);
    const QPoint beside = panelWnd->mapToGlobal(QPoint(200, 200));
    EXPECT_EQ(scene.view.getWndAtPoint(POINT{beside.x(), beside.y()}), nullptr) << "in the panel, off its panes";
    EXPECT_EQ(scene.view.findSeriesListWndOfModel(model, false), panelWnd);
    ImageModel* other = scene.model(1);
    EXPECT_EQ(scene.view.findSeriesListWndOfModel(other, false), nullptr);
    EXPECT_EQ(scene.view.findSeriesListWndOfModel(other, true), panelWnd) << "the first panel";
    EXPECT_EQ(scene.view.findSeriesListWndOfModel(nullptr, true), nullptr);

    scene.view.removeSeriesPanels();
    EXPECT_EQ(scene.view.findWndOfModel(model), scene.pane(0));
    EXPECT_EQ(scene.view.findSeriesListWndOfModel(model, true), nullptr);
}

TEST(ImageViewPanes, FirstEmptyPaneAndTargets)
{
    ViewScene scene;
    fill(scene.model(0), 100);
    fill(scene.model(1), 100);
    EXPECT_EQ(scene.view.findImageWnd(false, true), scene.pane(2));
    scene.doc.setActiveModel(scene.model(3));
    EXPECT_EQ(scene.view.findImageWnd(true, true), scene.pane(3));
    scene.model(1)->setSelected(true);
    scene.model(3)->setSelected(true);
    std::vector<QXImageWnd*> targets;
    scene.view.getVisibleStackWnds(targets);
    EXPECT_EQ(targets, (std::vector<QXImageWnd*>{scene.pane(1), scene.pane(3)}));
    std::vector<QXImageWnd*> notReady;
    scene.view.collectPanelWnds(notReady, 0, true);
    EXPECT_EQ(notReady, (std::vector<QXImageWnd*>{scene.pane(2), scene.pane(3)}));
}

TEST(ImageViewPanes, ArrangeFromActiveCompactsTheReadyStacks)
{
    ViewScene scene;
    fill(scene.model(1), 100);
    fill(scene.model(3), 300);
    ImageModel* ready1 = scene.model(1);
    ImageModel* ready3 = scene.model(3);
    ImageModel* empty0 = scene.model(0);
    scene.doc.setActiveModel(empty0);
    empty0->setSelected(true);
    EXPECT_EQ(scene.view.arrangeFromActive(1), 1);
    EXPECT_EQ(scene.model(0), ready1);
    EXPECT_EQ(scene.model(1), ready3);
    EXPECT_FALSE(empty0->isSelected());
    EXPECT_EQ(empty0->getGroupNumber(), -1);
}

TEST(ImageViewPanes, ToolTipTextIsCutOnACharacterBoundary)
{
    ViewScene scene;
    scene.conf.showThumbnailPanel = true;
    fill(scene.model(0), 10);
    scene.relayout();
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "\xE7\x94\xBB";  // a three-byte character
    ThumListBox* strip = scene.view.thumbStrip(0);
    ASSERT_EQ(strip->getModel(), scene.model(0)) << "the strip follows its pane's stack";
    ASSERT_EQ(strip->getCount(), 1);
    strip->itemText = [&](int) { return text; };
    const QPoint at = strip->mapToGlobal(QPoint(5, 5));
    const std::string got = scene.view.toolTipTextAt(POINT{at.x(), at.y()});
    EXPECT_EQ(got.size(), 79u * 3);
    EXPECT_EQ(QString::fromStdString(got).size(), 79);
    const QPoint outside = scene.pane(0)->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(scene.view.toolTipTextAt(POINT{outside.x(), outside.y()}), "");
    strip->itemText = [](int) { return std::string("short"); };
    EXPECT_EQ(scene.view.toolTipTextAt(POINT{at.x(), at.y()}), "short");
}

} // namespace
