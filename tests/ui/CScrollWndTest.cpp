#include "ui/CScrollWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

class Scroller : public CScrollWnd {
public:
    using CScrollWnd::alwaysShowHorzBar_;
    using CScrollWnd::alwaysShowVertBar_;
    int scrolled = 0;

protected:
    void onScrolled() override { ++scrolled; }
};

struct ScrollFixture : ::testing::Test {
    QWidget parent;
    Scroller wnd;
    int extent = 0;
    void SetUp() override
    {
        parent.resize(400, 400);
        ASSERT_TRUE(wnd.create(&parent, 1200, QRect(0, 0, 200, 100)));
        extent = wnd.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &wnd);
    }
    void wheel(int delta)
    {
        QWheelEvent e(QPointF(10, 10), QPointF(wnd.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&wnd, &e);
    }
    QScrollBar* vbar() { return wnd.scrollBar(CScrollWnd::kVertical); }
};

} // namespace

TEST_F(ScrollFixture, BarsFollowTheContent)
{
    EXPECT_EQ(wnd.objectName(), "c1200");
    EXPECT_FALSE(wnd.setScrollSize(150, 80));  // fits: no bar
    EXPECT_FALSE(wnd.isHorzBarShown());
    EXPECT_FALSE(wnd.isVertBarShown());

    EXPECT_TRUE(wnd.setScrollSize(150, 1000));  // the vertical bar appears
    EXPECT_TRUE(wnd.isVertBarShown());
    EXPECT_FALSE(wnd.isHorzBarShown());
    EXPECT_TRUE(vbar()->isVisibleTo(&parent));
    EXPECT_EQ(vbar()->maximum(), 1000 - 100);
    EXPECT_EQ(vbar()->pageStep(), 100);
    EXPECT_FALSE(wnd.setScrollSize(150, 900));  // no bar changed

    // The width fits exactly until the vertical bar narrows the view.
    EXPECT_TRUE(wnd.setScrollSize(200 - extent + 1, 1000));
    EXPECT_TRUE(wnd.isHorzBarShown());
    EXPECT_EQ(vbar()->pageStep(), 100 - extent);

    EXPECT_TRUE(wnd.setScrollSize(10, 10));
    EXPECT_FALSE(wnd.isHorzBarShown());
    EXPECT_FALSE(wnd.isVertBarShown());
}

TEST_F(ScrollFixture, AlwaysShownBarStaysDisabled)
{
    wnd.alwaysShowVertBar_ = true;
    EXPECT_TRUE(wnd.setScrollSize(10, 10));
    EXPECT_TRUE(wnd.isVertBarShown());
    EXPECT_TRUE(vbar()->isVisibleTo(&parent));
    EXPECT_FALSE(vbar()->isEnabled());
}

TEST_F(ScrollFixture, ScrollByLinePageThumbAndEnds)
{
    wnd.setLineSize(5, 7);
    wnd.setScrollSize(150, 1000);
    wnd.scrolled = 0;
    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kLineDown);
    EXPECT_EQ(wnd.getVertScrollPos(), 7);
    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kPageDown);
    EXPECT_EQ(wnd.getVertScrollPos(), 107);
    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kLineUp);
    EXPECT_EQ(wnd.getVertScrollPos(), 100);
    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kPageUp);
    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kPageUp);
    EXPECT_EQ(wnd.getVertScrollPos(), 0);
    EXPECT_EQ(wnd.scrolled, 5);

    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kBottom);
    EXPECT_EQ(wnd.getVertScrollPos(), 900);  // maximum - page
    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kTop);
    EXPECT_EQ(wnd.getVertScrollPos(), 0);

    // The bar's own actions, as clicks on its arrows, trough and thumb.
    vbar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(wnd.getVertScrollPos(), 7);
    vbar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(wnd.getVertScrollPos(), 107);
    vbar()->setSliderPosition(450);  // dragging the thumb
    EXPECT_EQ(wnd.getVertScrollPos(), 450);
    wnd.onScroll(CScrollWnd::kVertical, CScrollWnd::kEndScroll);
    EXPECT_EQ(wnd.getVertScrollPos(), 450);

    wnd.scrollTo(CScrollWnd::kVertical, 5000);
    EXPECT_EQ(wnd.getVertScrollPos(), 900);
    wnd.scrollTo(CScrollWnd::kVertical, -5);
    EXPECT_EQ(wnd.getVertScrollPos(), 0);
    EXPECT_EQ(wnd.getScrollPosition(), QPoint(0, 0));
}

TEST_F(ScrollFixture, WheelScrollsByWholeNotches)
{
    wnd.setScrollSize(150, 1000);
    wnd.scrollTo(CScrollWnd::kVertical, 500);
    wheel(60);
    EXPECT_EQ(wnd.getVertScrollPos(), 500);
    wheel(60);  // one notch up: three lines
    EXPECT_EQ(wnd.getVertScrollPos(), 470);
    wheel(-240);  // two notches down: six lines
    EXPECT_EQ(wnd.getVertScrollPos(), 530);
    wnd.scrollTo(CScrollWnd::kVertical, 10);
    wheel(120);
    EXPECT_EQ(wnd.getVertScrollPos(), 0);

    // Over the bar the wheel counts the same.
    QWheelEvent e(QPointF(2, 2), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(vbar(), &e);
    EXPECT_EQ(wnd.getVertScrollPos(), 30);
}

TEST_F(ScrollFixture, WheelIgnoredWithoutBarOrWhileCaptured)
{
    wnd.setScrollSize(150, 50);
    wheel(-120);
    EXPECT_EQ(wnd.getVertScrollPos(), 0);

    wnd.setScrollSize(150, 1000);
    parent.show();
    QWidget other(&parent);
    other.show();
    other.grabMouse();
    wheel(-120);
    EXPECT_EQ(wnd.getVertScrollPos(), 0);
    other.releaseMouse();
    wheel(-120);
    EXPECT_EQ(wnd.getVertScrollPos(), 30);
}
