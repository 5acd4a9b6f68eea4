// The layout of the image view: pane rectangles, spans, zoom panes, the
// reuse of panes, the stack scroll bar and the parking of destroyed panes.

#include "ViewFixtures.h"

#include "ui/TovaLogoWnd.h"
#include "ui/TovaPatientWnd.h"
#include "ui/WWWLAreaWnd.h"
#include "view/accordion/AccordionWnd.h"
#include "view/panels/SeriesThumbList.h"
#include "view/thumlist/ThumListBox.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

using namespace view_test;

namespace {

TEST(ImageViewLayout, TwoByTwoDivideGivesTheFourPaneRectangles)
{
    ViewScene scene;
    ASSERT_EQ(scene.view.paneCount(), 4);
    const QRect expected[] = {rectOf(1, 1, 400, 300), rectOf(401, 1, 800, 300), rectOf(1, 301, 400, 600),
                              rectOf(401, 301, 800, 600)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.pane(i)->geometry(), expected[i]) << "pane " << i;
        EXPECT_FALSE(scene.pane(i)->isHidden());
        EXPECT_EQ(scene.model(i), scene.doc.getModelAt(i, false)) << "pane " << i;
        const QXImageView::Placement* place = scene.view.placementOf(scene.pane(i));
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->row, i / 2);
        EXPECT_EQ(place->column, i % 2);
        EXPECT_TRUE(scene.view.isModelShown(scene.model(i)));
    }
}

TEST(ImageViewLayout, SpanningPaneCoversItsNeighbourWithStripAndArea)
{
    ViewScene scene;
    scene.conf.showThumbnailPanel = true;
    scene.conf.showWwwlArea = true;
    scene.conf.thumbHeight = 50;
    scene.conf.wwwlAreaWidth = 30;
    ASSERT_TRUE(scene.view.setSpan(scene.pane(0), 1, 0));
    scene.relayout();
    EXPECT_TRUE(scene.pane(1)->isHidden());
    EXPECT_TRUE(scene.view.thumbStrip(1)->isHidden());
    EXPECT_TRUE(scene.view.wwwlArea(1)->isHidden());
    EXPECT_FALSE(scene.view.thumbStrip(0)->isHidden());
    // The cell is 2 x 399 + 1 wide; the area and its gap take the left.
    EXPECT_EQ(scene.view.thumbStrip(0)->geometry(), rectOf(1, 250, 800, 300));
    EXPECT_EQ(scene.view.wwwlArea(0)->geometry(), rectOf(1, 1, 31, 249));
    EXPECT_EQ(scene.pane(0)->geometry(), rectOf(32, 1, 800, 249));

    // Without strips and areas the pane itself is the whole two cells.
    scene.conf.showThumbnailPanel = false;
    scene.conf.showWwwlArea = false;
    scene.relayout();
    EXPECT_EQ(scene.pane(0)->geometry().width(), 2 * 399 + 1);
    EXPECT_TRUE(scene.pane(1)->isHidden());
    EXPECT_FALSE(scene.pane(2)->isHidden());
}

TEST(ImageViewLayout, ZoomPaneFillsItsPanelAndOnlyItsStackIsShown)
{
    ViewScene scene;
    scene.view.setPanelZoomWnd(0, scene.pane(2));
    scene.relayout();
    EXPECT_EQ(scene.pane(2)->geometry(), rectOf(1, 1, 801, 601));
    EXPECT_EQ(scene.view.placementOf(scene.pane(2))->row, 0);
    EXPECT_EQ(scene.view.placementOf(scene.pane(2))->column, 0);
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(scene.pane(i)->isHidden()) << i;
        EXPECT_FALSE(scene.view.isModelShown(scene.model(i))) << i;
    }
    EXPECT_TRUE(scene.view.isModelShown(scene.model(2)));

    // Unchecked indices are ignored.
    scene.view.setPanelZoomWnd(5, scene.pane(0));
    scene.view.setPanelZoomWnd(-1, scene.pane(0));
    EXPECT_EQ(scene.view.getPaneModel(0), scene.pane(2));
}

TEST(ImageViewLayout, CellsHiddenByAZoomPaneStillGetTheirStripAndArea)
{
    // Two panels; the first one's zoom pane hides the cells that a larger
    // divide adds to it, and the second panel's cells keep their own strips.
    ViewScene scene;
    scene.conf.monitorRowCol = POINT{1, 2};
    scene.conf.showThumbnailPanel = true;
    scene.conf.thumbHeight = 40;
    scene.relayout();
    ASSERT_EQ(scene.view.paneCount(), 8);
    scene.view.setPanelZoomWnd(0, scene.pane(0));
    scene.conf.panelColumns = 3;
    scene.conf.panelRows = 3;
    scene.relayout();
    ASSERT_EQ(scene.view.paneCount(), 18);
    for (int i = 0; i < 18; ++i) {
        ThumListBox* strip = scene.view.thumbStrip(i);
        ASSERT_NE(strip, nullptr) << i;
        ASSERT_NE(scene.view.wwwlArea(i), nullptr) << i;
        EXPECT_EQ(strip->getModel(), scene.model(i)) << "the pane's own strip, " << i;
        EXPECT_EQ(scene.view.wwwlArea(i)->getModel(), scene.model(i)) << i;
        EXPECT_EQ(strip->isHidden(), scene.pane(i)->isHidden()) << i;
    }
    for (int i = 9; i < 18; ++i) {
        const QRect pane = scene.pane(i)->geometry();
        const QRect strip = scene.view.thumbStrip(i)->geometry();
        EXPECT_EQ(strip.left(), pane.left()) << i;
        EXPECT_EQ(strip.top(), pane.bottom() + 2) << "one pixel below the pane, " << i;
    }
}

TEST(ImageViewLayout, SidePanelsTakeTheirBandsBeforeThePanes)
{
    ViewScene scene(1, 1, 801, 601, true);
    scene.conf.showAccordionPanel = true;
    scene.conf.thumbHeight = 100;
    scene.relayout();
    ASSERT_NE(scene.view.accordion(), nullptr);
    ASSERT_NE(scene.view.patientWindow(), nullptr);
    ASSERT_NE(scene.view.seriesThumbColumn(), nullptr);
    ASSERT_NE(scene.view.logoWindow(), nullptr);
    const int accordion = scene.view.accordion()->getPreferredHeight();
    const int patient = scene.view.patientWindow()->getHeight();
    const int logo = scene.view.logoWindow()->getHeight();
    const int column = 100 + 2 + scene.view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The band over the whole width, the patient band under it, the series
    // column with the logo under it at the left; the pane takes the rest.
    EXPECT_EQ(scene.view.accordion()->geometry(), rectOf(1, 1, 801, 1 + accordion));
    const int patientTop = 1 + accordion + 1;
    EXPECT_EQ(scene.view.patientWindow()->geometry(), rectOf(1, patientTop, 801, patientTop + patient));
    const int columnTop = patientTop + patient + 1;
    EXPECT_EQ(scene.view.seriesThumbColumn()->geometry(), rectOf(1, columnTop, 1 + column, 601 - logo));
    EXPECT_EQ(scene.view.logoWindow()->geometry(), rectOf(1, 601 - logo, 1 + column, 601));
    EXPECT_EQ(scene.pane(0)->geometry(), rectOf(1 + column + 1, columnTop, 801, 601));
    EXPECT_EQ(scene.view.accordion()->objectName(), "c694");
    EXPECT_EQ(scene.view.patientWindow()->objectName(), "c3357");
    EXPECT_EQ(scene.view.logoWindow()->objectName(), "c3356");

    // Without the band its room goes back to the panes.
    scene.conf.showAccordionPanel = false;
    scene.relayout();
    EXPECT_TRUE(scene.view.accordion()->isHidden());
    EXPECT_EQ(scene.view.patientWindow()->geometry().top(), 1);

    // Full screen hides every side panel; the pane fills the view.
    scene.view.enterFullScreen(nullptr);
    for (QWidget* w : {static_cast<QWidget*>(scene.view.accordion()), static_cast<QWidget*>(scene.view.patientWindow()),
                       static_cast<QWidget*>(scene.view.seriesThumbColumn()),
                       static_cast<QWidget*>(scene.view.logoWindow())})
        EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(scene.pane(0)->geometry(), rectOf(1, 1, 801, 601));
    scene.view.leaveFullScreen();
    EXPECT_FALSE(scene.view.patientWindow()->isHidden());
}

TEST(ImageViewLayout, WithoutTheMediaViewerSwitchThereAreNoMediaViewerWindows)
{
    ViewScene scene;
    EXPECT_EQ(scene.view.patientWindow(), nullptr);
    EXPECT_EQ(scene.view.seriesThumbColumn(), nullptr);
    EXPECT_EQ(scene.view.logoWindow(), nullptr);
    EXPECT_EQ(scene.view.accordion(), nullptr) << "the band is made only when shown";
}

TEST(ImageViewLayout, ShrinkingTheDivideKeepsThePanesHiddenAndDetached)
{
    ViewScene scene(3, 3);
    ASSERT_EQ(scene.view.paneCount(), 9);
    // The stacks must be ready, or the document drops them when they are
    // no longer needed.
    for (int i = 0; i < 9; ++i)
        fill(scene.model(i), 1000);
    std::vector<QPointer<QXImageWnd>> before;
    for (int i = 0; i < 9; ++i)
        before.emplace_back(scene.pane(i));
    scene.conf.panelColumns = 1;
    scene.conf.panelRows = 1;
    scene.relayout();
    ASSERT_EQ(scene.view.paneCount(), 9);
    EXPECT_EQ(scene.pane(0)->geometry(), rectOf(1, 1, 801, 601));
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(scene.pane(i), before[static_cast<std::size_t>(i)].data()) << "reused, not made anew";
        EXPECT_TRUE(scene.pane(i)->isHidden()) << i;
        EXPECT_EQ(scene.pane(i)->getImageModel(), nullptr) << i;
    }
    // Growing again takes the same panes.
    scene.conf.panelColumns = 3;
    scene.conf.panelRows = 3;
    scene.relayout();
    EXPECT_EQ(scene.pane(8), before[8].data());
    EXPECT_FALSE(scene.pane(8)->isHidden());
}

TEST(ImageViewLayout, StacksTheDocumentDropsAreForgottenByTheirPanes)
{
    // Empty stacks that the smaller grid no longer needs go with the layout.
    ViewScene scene(3, 3);
    ASSERT_EQ(scene.doc.getModelCount(), 9);
    scene.conf.panelColumns = 1;
    scene.conf.panelRows = 1;
    scene.relayout();
    EXPECT_LT(scene.doc.getModelCount(), 9);
    ASSERT_EQ(scene.view.paneCount(), 9);
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(scene.pane(i)->getImageModel(), nullptr) << i;
        EXPECT_EQ(scene.view.thumbStrip(i)->getModel(), nullptr) << i;
    }
    // The panes take stacks again when the grid grows.
    scene.conf.panelColumns = 2;
    scene.conf.panelRows = 2;
    scene.relayout();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.model(i), scene.doc.getModelAt(i, false)) << i;
}

TEST(ImageViewLayout, StackScrollBarPagesOverTheStacks)
{
    ViewScene scene;
    for (int i = 0; i < 12; ++i)
        fill(scene.doc.getModelAt(i, true), 100 * i);
    scene.conf.stackScrollBar = true;
    scene.relayout();
    QScrollBar* bar = scene.view.stackScrollBar();
    ASSERT_FALSE(bar->isHidden());
    // Qt's maximum is the last first position: 11 + 1 - page.
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->pageStep(), 4);
    EXPECT_EQ(bar->maximum() + bar->pageStep() - 1, 11);
    EXPECT_TRUE(QXImageView::isStackScrollActive());
    // The bar takes the bottom of the view; the panes share what is left.
    EXPECT_LT(scene.pane(2)->geometry().bottom(), bar->geometry().top());

    scene.view.onScroll(QAbstractSlider::SliderToMaximum, 0);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 8);
    EXPECT_EQ(scene.model(0), scene.doc.getModelAt(8, false));
    EXPECT_EQ(scene.model(3), scene.doc.getModelAt(11, false));
    scene.view.onScroll(QAbstractSlider::SliderPageStepAdd, 0);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 8) << "clamped at the end";
    scene.view.onScroll(QAbstractSlider::SliderSingleStepSub, 0);
    EXPECT_EQ(scene.doc.getFirstStackIndex(), 7);

    scene.conf.stackScrollBar = false;
    scene.relayout();
    EXPECT_TRUE(bar->isHidden());
}

// Rebuilds the layout from inside the pane's own mouse handling.
struct RebuildOnPress : QObject {
    explicit RebuildOnPress(QXImageView* v) : view(v) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            view->recalcLayout(true);
        return false;
    }
    QXImageView* view;
};

TEST(ImageViewLayout, RebuildFromAPanesHandlerParksThePaneUntilIdle)
{
    ViewScene scene;
    LogCapture log;
    QPointer<QXImageWnd> pane = scene.pane(0);
    QPointer<QXImageWnd> other = scene.pane(1);
    RebuildOnPress filter(&scene.view);
    pane->installEventFilter(&filter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), pane->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane.data(), &press);
    ASSERT_FALSE(pane.isNull()) << "the pane lives until idle time";
    EXPECT_TRUE(pane->isHidden());
    EXPECT_NE(scene.pane(0), pane.data()) << "the layout has new panes";
    EXPECT_EQ(scene.view.garbageCount(), 12u) << "4 panes, 4 strips, 4 areas";
    // A second rebuild before idle time parks again instead of deleting.
    scene.relayout(true);
    EXPECT_FALSE(pane.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane.isNull());
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(scene.view.garbageCount(), 0u);
    EXPECT_EQ(scene.view.paneCount(), 4);
    const std::string text = log.text();
    EXPECT_EQ(LogCapture::count(text, "QXImageView::recalcLayout() id:"), 2) << text;
    EXPECT_EQ(LogCapture::count(text, "QXImageView::clearGarbageWnd : deleted = 24 pending = 0"), 1) << text;
}

TEST(ImageViewLayout, NothingIsLaidOutBeforeTheInitialUpdate)
{
    ViewSettingsScope scope;
    QXImageDoc doc;
    QXImageConf conf;
    QXImageView view;
    view.setDocument(&doc);
    view.setConf(&conf);
    view.resize(400, 300);
    view.recalcLayout(true);
    EXPECT_EQ(view.paneCount(), 0);
    view.setMediaViewerPanels(false);
    view.onInitialUpdate();
    view.recalcLayout(false);
    EXPECT_EQ(view.paneCount(), 1) << "the default divide of the settings object";
}

TEST(ImageViewLayout, PanelsOverTwoMonitorColumnsShareTheWidth)
{
    ViewScene scene;
    scene.conf.monitorRowCol = POINT{1, 2};
    scene.relayout();
    ASSERT_EQ(scene.view.paneCount(), 8);
    ASSERT_EQ(scene.view.panelCount(), 2);
    // W = (801 - 1 - 1) / 2 = 399 per panel; cells (399 - 1) / 2 = 199.
    EXPECT_EQ(scene.pane(0)->geometry(), rectOf(1, 1, 200, 300));
    EXPECT_EQ(scene.pane(4)->geometry(), rectOf(401, 1, 600, 300));
    EXPECT_EQ(scene.model(4), scene.doc.getModelAt(4, false));
}

TEST(ImageViewLayout, CellAspectKinds)
{
    struct Case {
        const char* name;
        int kind;
        int columns, rows;
        QRect first, second;  // panes 0 and 1 (second empty for one cell)
    };
    const Case cases[] = {
        {"free", 0, 1, 1, rectOf(1, 1, 801, 601), QRect()},
        {"sd 4:3 fits exactly", 2, 1, 1, rectOf(1, 1, 801, 601), QRect()},
        {"hd 16:9 is lower", 3, 1, 1, rectOf(1, 1, 801, 451), QRect()},
        {"35 mm 27:18", 4, 1, 1, rectOf(1, 1, 801, 534), QRect()},
        {"preset 1 at 1:2 is narrower", 5, 1, 1, rectOf(1, 1, 301, 601), QRect()},
        {"square cells", 1, 2, 2, rectOf(1, 1, 300, 300), rectOf(301, 1, 600, 300)},
    };
    for (const Case& c : cases) {
        ViewScene scene(c.columns, c.rows);
        scene.conf.slideLayout = c.kind;
        scene.conf.displayPlacePresets[0].ratioX = 1;
        scene.conf.displayPlacePresets[0].ratioY = 2;
        scene.relayout();
        EXPECT_EQ(scene.pane(0)->geometry(), c.first) << c.name;
        if (!c.second.isNull()) {
            EXPECT_EQ(scene.pane(1)->geometry(), c.second) << c.name;
        }
    }
}

TEST(ImageViewLayout, MonitorRowsRepeatTheFrameBandsUnlessFitted)
{
    ViewSettingsScope scope;
    // The frame's bands: 100 pixels above the view and 100 below.
    QWidget frame;
    frame.resize(801, 801);
    QXImageDoc doc;
    QXImageConf conf;
    conf.panelColumns = 1;
    conf.panelRows = 1;
    conf.monitorRowCol = POINT{2, 1};
    auto* view = new QXImageView(&frame);
    view->setDocument(&doc);
    view->setConf(&conf);
    view->setGeometry(0, 100, 801, 601);
    view->setMediaViewerPanels(false);
    view->onInitialUpdate();
    frame.show();
    view->recalcLayout(false);
    ASSERT_EQ(view->paneCount(), 2);
    const QRect frameRect = frame.frameGeometry();
    const int top = 1 - (frameRect.top() - view->mapToGlobal(QPoint(0, 0)).y());
    const int bottom = (frameRect.top() + frameRect.height() - view->mapToGlobal(QPoint(0, 0)).y()) - 601;
    EXPECT_GE(top, 101);
    EXPECT_GE(bottom, 100);
    const int h = (601 - (top + bottom + 1) - 1) / 2;
    EXPECT_EQ(view->getWnd(0)->geometry(), rectOf(1, 1, 801, 1 + h));
    EXPECT_EQ(view->getWnd(1)->geometry(), rectOf(1, 1 + bottom + h + top + 1, 801, 1 + bottom + h + top + 1 + h));
    conf.monitorFit = true;
    view->recalcLayout(false);
    EXPECT_EQ(view->getWnd(0)->geometry(), rectOf(1, 1, 801, 1 + h + bottom));
    EXPECT_EQ(view->getWnd(1)->geometry(), rectOf(1, 1 + bottom + h + 1, 801, 1 + bottom + h + top + 1 + h));
    delete view;
}

TEST(ImageViewLayout, FullScreenTakesTheFramesCaptionAndGivesItBack)
{
    ViewScene scene;
    QWidget first, second;
    first.show();
    scene.view.enterFullScreen(&first);
    EXPECT_TRUE(scene.view.isFullScreenMode());
    EXPECT_TRUE(first.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(first.isVisible());
    scene.view.enterFullScreen(&second);
    EXPECT_FALSE(first.windowFlags().testFlag(Qt::FramelessWindowHint)) << "the old host is left first";
    EXPECT_EQ(scene.view.getFullScreenHost(), &second);
    scene.view.close();
    EXPECT_FALSE(scene.view.isFullScreenMode());
    EXPECT_FALSE(second.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(scene.view.getFullScreenHost(), nullptr);
}

} // namespace
