#include "ui/Splitter2Wnd.h"

#include <QApplication>
#include <QFrame>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Splitter2Wnd::PaneFactory frame(const char* name)
{
    return [name](QWidget* parent) {
        auto* f = new QFrame(parent);
        f->setObjectName(QString::fromUtf8(name));
        f->setMinimumSize(1, 1);
        return f;
    };
}

struct Host {
    QWidget window;
    Splitter2Wnd* splitter;

    Host(int arrangement, bool fixed, int extent)
    {
        splitter = new Splitter2Wnd(frame("main"), frame("side"), arrangement, fixed, 7, extent);
        EXPECT_TRUE(splitter->create(&window, 0xE900));
        EXPECT_TRUE(splitter->createPanes());
        resize(1000, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void resize(int w, int h)
    {
        window.resize(w, h);
        splitter->setGeometry(0, 0, w, h);
        QApplication::processEvents();
    }
    int sideWidth() const { return splitter->getSidePane()->width(); }
    int sideHeight() const { return splitter->getSidePane()->height(); }
};

} // namespace

TEST(Splitter2WndTest, FixedSidePaneKeepsItsExtentWhenTheWindowGrows)
{
    Host host(Splitter2Wnd::kSideRight, true, 300);
    EXPECT_EQ(host.sideWidth(), 300);
    host.resize(1400, 800);
    EXPECT_EQ(host.sideWidth(), 300);
    EXPECT_GT(host.splitter->getMainPane()->width(), 1000);
    // The bar cannot be dragged.
    EXPECT_FALSE(host.splitter->handle(1)->isEnabled());
    // The main pane is left of the side pane.
    EXPECT_LT(host.splitter->getMainPane()->x(), host.splitter->getSidePane()->x());
}

TEST(Splitter2WndTest, DraggedSidePaneKeepsTheUsersExtent)
{
    Host host(Splitter2Wnd::kSideRight, false, 300);
    EXPECT_EQ(host.sideWidth(), 300);
    EXPECT_TRUE(host.splitter->handle(1)->isEnabled());
    // The user drags the bar: the side pane becomes 200 wide.
    QSplitterHandle* bar = host.splitter->handle(1);
    const QPoint grip = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(100, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(100, 0));
    const int dragged = host.sideWidth();
    EXPECT_EQ(dragged, 200);
    EXPECT_EQ(host.splitter->sideExtent(), dragged);
    host.resize(1400, 800);
    EXPECT_EQ(host.sideWidth(), dragged);
}

TEST(Splitter2WndTest, ArrangementsPlaceTheSidePane)
{
    struct Case {
        int arrangement;
        unsigned sideId;
    };
    const Case cases[] = {{0, 0xE900}, {1, 0xE910}, {2, 0xE900}, {3, 0xE901}};
    for (const auto& c : cases) {
        Host host(c.arrangement, true, 150);
        EXPECT_EQ(host.splitter->getSidePaneId(), c.sideId);
        const bool rows = c.arrangement < 2;
        EXPECT_EQ(rows ? host.sideHeight() : host.sideWidth(), 150) << c.arrangement;
        const QWidget* side = host.splitter->getSidePane();
        const QWidget* main = host.splitter->getMainPane();
        const bool sideFirst = c.arrangement == 0 || c.arrangement == 2;
        const int sidePos = rows ? side->y() : side->x();
        const int mainPos = rows ? main->y() : main->x();
        EXPECT_EQ(sidePos < mainPos, sideFirst) << c.arrangement;
    }
    Splitter2Wnd bad(frame("m"), frame("s"), 4, false, 7, 10);
    EXPECT_FALSE(bad.create(nullptr, 0xE900));
    EXPECT_EQ(bad.getSidePaneId(), 0u);
}

TEST(Splitter2WndTest, HidingAndShowingTwiceIsLikeOnce)
{
    Host host(Splitter2Wnd::kSideLeft, false, 250);
    host.splitter->showSidePane(false);
    host.splitter->showSidePane(false);
    QApplication::processEvents();
    EXPECT_TRUE(host.splitter->isSidePaneHidden());
    EXPECT_FALSE(host.splitter->getSidePane()->isVisible());
    EXPECT_GE(host.splitter->getMainPane()->width(), 980);
    host.splitter->showSidePane(true);
    host.splitter->showSidePane(true);
    QApplication::processEvents();
    EXPECT_FALSE(host.splitter->isSidePaneHidden());
    EXPECT_TRUE(host.splitter->getSidePane()->isVisible());
    EXPECT_EQ(host.sideWidth(), 250);
}

TEST(Splitter2WndTest, NestedSplitterFillsTheSideCell)
{
    QWidget window;
    Splitter2Wnd outer(frame("view"), nullptr, Splitter2Wnd::kSideLeft, true, 7, 200);
    ASSERT_TRUE(outer.create(&window, 0xE900));
    ASSERT_TRUE(outer.createPanes());
    auto* inner = new Splitter2Wnd(frame("list"), frame("history"), Splitter2Wnd::kSideBottom, true, 7, 100);
    ASSERT_TRUE(inner->create(&outer, outer.getSidePaneId()));
    ASSERT_TRUE(inner->createPanes());
    EXPECT_EQ(outer.getSidePane(), inner);
    outer.setGeometry(0, 0, 800, 600);
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(inner->width(), 200);
    EXPECT_EQ(inner->getSidePane()->height(), 100);
    EXPECT_LT(inner->x(), outer.getMainPane()->x());
}
