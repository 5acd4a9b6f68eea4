#include "ui/ThumListWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>

namespace {

constexpr QRgb kBackground = 0xff000000;
constexpr COLORREF kCurrentFrame = makeColorRef(255, 0, 0);
constexpr COLORREF kSelectedFrame = makeColorRef(0, 0, 255);

// Each item fills its cell with a colour of its own.
QRgb itemColour(int index)
{
    return qRgb(20 + index % 200, 100, 50);
}

class TestList : public ThumListWnd {
public:
    using ThumListWnd::ThumListWnd;
    int count = 0;
    int drags = 0;
    bool dragStarts = true;
    int menus = 0;
    int painted = 0;

protected:
    int getItemCount() const override { return count; }
    void drawItem(QPainter& painter, int index, const QRect& cell) override
    {
        ++painted;
        painter.fillRect(cell, QColor(itemColour(index)));
    }
    bool beginDrag() override
    {
        ++drags;
        return dragStarts;
    }
    void showContextMenu() override { ++menus; }
};

struct ThumListFixture : ::testing::Test {
    QWidget parent;
    TestList list{true};
    // The selection notifications of the list.
    QSignalSpy changes{&list, &ThumListWnd::itemChanged};
    int notifications() const { return int(changes.count()); }
    int bar = 0;

    // A vertical list three cells of 100 across and two rows high.
    void SetUp() override
    {
        parent.resize(600, 600);
        bar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
        ASSERT_TRUE(list.create(true, &parent, 1300, QRect(0, 0, 300 + bar, 200)));
        list.setColors(0, kCurrentFrame, kSelectedFrame, ThumListWnd::kPenSolid);
        list.count = 7;
        list.setItemSize(-3, true);
        parent.show();
        changes.clear();
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(pos), QPointF(list.mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, mods);
        QApplication::sendEvent(&list, &e);
    }
    void click(int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPoint p = list.getItemRect(index).center();
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, mods);
    }
    QRgb pixel(QPoint p) { return list.grab().toImage().pixel(p); }
    std::vector<int> sel() { return list.getSelection(); }
};

} // namespace

TEST_F(ThumListFixture, LaysOutFitNCellsInRows)
{
    EXPECT_EQ(list.getItemExtent(), 100);
    EXPECT_EQ(list.scrollSize(), QSize(0, 300));
    EXPECT_TRUE(list.isVertBarShown());
    EXPECT_EQ(list.getItemRect(4), QRect(100, 100, 100, 100));
    EXPECT_EQ(list.hitTest(QPoint(150, 150)), 4);
    EXPECT_EQ(list.hitTest(QPoint(300, 10)), -1);  // right of the third cell
    EXPECT_EQ(list.hitTest(QPoint(150, 150 + 100)), -1);  // past item 6 is nothing
    const QImage face = list.grab().toImage();
    EXPECT_EQ(face.pixel(150, 150), itemColour(4));
    EXPECT_EQ(face.pixel(50, 50), itemColour(0));

    // Scrolled by 100 the second row is on top; only visible rows are drawn.
    list.painted = 0;
    list.scrollTo(CScrollWnd::kVertical, 100);
    EXPECT_EQ(list.getItemRect(4), QRect(100, 0, 100, 100));
    EXPECT_EQ(pixel(QPoint(150, 50)), itemColour(4));
    EXPECT_EQ(pixel(QPoint(50, 150)), itemColour(6));
    EXPECT_EQ(pixel(QPoint(150, 150)), kBackground);  // no item 7
    EXPECT_LE(list.painted, 4 * 2);
    EXPECT_EQ(list.hitTest(QPoint(50, 150)), 6);

    // Past the end lands on the last position.
    list.scrollTo(CScrollWnd::kVertical, 1000);
    EXPECT_EQ(list.getVertScrollPos(), 100);
}

TEST_F(ThumListFixture, HorizontalListFillsColumns)
{
    TestList strip(false);
    ASSERT_TRUE(strip.create(false, &parent, 1301, QRect(0, 300, 250, 100 + bar)));
    strip.count = 5;
    strip.setItemSize(50, true);
    EXPECT_TRUE(strip.isHorzBarShown());
    EXPECT_EQ(strip.scrollSize(), QSize(150, 0));  // 2 per column, 3 columns
    EXPECT_EQ(strip.getItemRect(3), QRect(50, 50, 50, 50));
    EXPECT_EQ(strip.hitTest(QPoint(120, 10)), 4);
    EXPECT_EQ(strip.hitTest(QPoint(10, 100)), -1);  // below the second cell
    EXPECT_EQ(strip.grab().toImage().pixel(75, 75), itemColour(3));
    // Right moves a column, Down one item.
    strip.onKeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(strip.currentItem(), 0);
    strip.onKeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(strip.currentItem(), 2);
    strip.onKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(strip.currentItem(), 3);
}

TEST_F(ThumListFixture, ItemSizeZeroShowsOnlyTheBackground)
{
    list.setItemSize(0, false);
    list.repaintItems(-1, true);
    EXPECT_EQ(list.hitTest(QPoint(50, 50)), -1);
    EXPECT_FALSE(list.onKeyDown(Qt::Key_Down, Qt::NoModifier));
    EXPECT_EQ(pixel(QPoint(50, 50)), kBackground);
}

TEST_F(ThumListFixture, ClicksSelectWithShiftAndCtrl)
{
    click(1);
    EXPECT_EQ(sel(), std::vector<int>{1});
    EXPECT_EQ(list.currentItem(), 1);
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(changes.last().at(0).toInt(), 1300);
    // The current selected item is framed in the current-item colour.
    const QRect cell = list.getItemRect(1);
    EXPECT_EQ(pixel(cell.topLeft() + QPoint(2, 2)), QColor(255, 0, 0).rgb());
    EXPECT_EQ(pixel(cell.topLeft() + QPoint(1, 1)), itemColour(1));

    click(4, Qt::ShiftModifier);  // range from the anchor
    EXPECT_EQ(sel(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.currentItem(), 4);
    EXPECT_EQ(pixel(list.getItemRect(2).topLeft() + QPoint(2, 2)), QColor(0, 0, 255).rgb());

    // Ctrl+press on a selected item removes it at the release; the current
    // item moves to the previous selected one.
    const int before = notifications();
    mouse(QEvent::MouseButtonPress, list.getItemRect(3).center(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(sel(), (std::vector<int>{1, 2, 3, 4}));
    mouse(QEvent::MouseButtonRelease, list.getItemRect(3).center(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(sel(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(list.currentItem(), 2);
    EXPECT_EQ(notifications(), before + 2);  // the press and the release
    EXPECT_EQ(pixel(list.getItemRect(3).topLeft() + QPoint(2, 2)), itemColour(3));  // frame gone

    click(5, Qt::ControlModifier);
    EXPECT_EQ(sel(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(list.currentItem(), 5);
}

TEST_F(ThumListFixture, PlainPressOnASelectionWaitsForTheRelease)
{
    list.selectItem(0, false, false);
    list.selectItem(2, false, true);
    ASSERT_EQ(sel(), (std::vector<int>{0, 1, 2}));
    mouse(QEvent::MouseButtonPress, list.getItemRect(1).center());
    EXPECT_EQ(sel(), (std::vector<int>{0, 1, 2}));  // kept, so it can be dragged
    EXPECT_EQ(list.currentItem(), 1);
    EXPECT_TRUE(list.holdsCapture());
    mouse(QEvent::MouseButtonRelease, list.getItemRect(1).center());
    EXPECT_EQ(sel(), std::vector<int>{1});
    EXPECT_FALSE(list.holdsCapture());
}

TEST_F(ThumListFixture, PressesOnEmptySpaceAndRightPresses)
{
    list.count = 5;
    list.redraw();
    click(2);
    const QPoint empty(250, 150);  // no item 5
    ASSERT_EQ(list.hitTest(empty), -1);

    changes.clear();
    mouse(QEvent::MouseButtonPress, empty, Qt::RightButton);
    EXPECT_EQ(sel(), std::vector<int>{2});
    EXPECT_EQ(list.menus, 1);
    EXPECT_EQ(notifications(), 0);

    mouse(QEvent::MouseButtonPress, list.getItemRect(4).center(), Qt::RightButton);
    EXPECT_EQ(sel(), std::vector<int>{4});
    EXPECT_EQ(list.menus, 2);

    mouse(QEvent::MouseButtonPress, empty);
    EXPECT_TRUE(sel().empty());
    EXPECT_EQ(list.currentItem(), -1);
    EXPECT_EQ(notifications(), 2);

    // Shift+press with no anchor yet acts as a plain press.
    TestList fresh(true);
    ASSERT_TRUE(fresh.create(true, &parent, 1302, QRect(0, 300, 300 + bar, 200)));
    fresh.count = 3;
    fresh.setItemSize(100, true);
    fresh.selectItem(1, false, true);
    EXPECT_EQ(fresh.getSelection(), std::vector<int>{1});
}

TEST_F(ThumListFixture, SelectingTheSelectedCurrentItemDoesNotNotify)
{
    list.selectItem(3, false, false);
    EXPECT_EQ(notifications(), 1);
    list.selectItem(3, false, false);
    EXPECT_EQ(notifications(), 1);
    list.selectItem(-1, false, false);  // drops the current item only
    EXPECT_EQ(notifications(), 2);
    EXPECT_EQ(list.currentItem(), -1);
    EXPECT_EQ(sel(), std::vector<int>{3});
}

TEST_F(ThumListFixture, KeysMoveAndScrollTheCurrentItem)
{
    EXPECT_TRUE(list.onKeyDown(Qt::Key_Right, Qt::NoModifier));  // from none: item 0
    EXPECT_EQ(list.currentItem(), 0);
    EXPECT_TRUE(list.onKeyDown(Qt::Key_Left, Qt::NoModifier));  // no wrapping
    EXPECT_EQ(list.currentItem(), 0);
    EXPECT_EQ(notifications(), 1);

    list.onKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(list.currentItem(), 3);
    EXPECT_EQ(list.getVertScrollPos(), 0);  // the second row is in view
    list.onKeyDown(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.currentItem(), 6);
    EXPECT_EQ(sel(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(list.getVertScrollPos(), 100);  // scrolled to the third row
    EXPECT_EQ(pixel(QPoint(50, 150)), itemColour(6));

    list.onKeyDown(Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(sel(), std::vector<int>{0});
    EXPECT_EQ(list.getVertScrollPos(), 0);
    list.onKeyDown(Qt::Key_PageDown, Qt::NoModifier);  // (200 - 1) / 100 rows of 3
    EXPECT_EQ(list.currentItem(), 3);
    list.onKeyDown(Qt::Key_End, Qt::NoModifier);
    EXPECT_EQ(list.currentItem(), 6);
    EXPECT_FALSE(list.onKeyDown(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(list.onKeyDown(Qt::Key_Escape, Qt::NoModifier));

    // Ctrl+A frames every visible item and keeps the current item.
    EXPECT_TRUE(list.onKeyDown(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(sel().size(), 7u);
    EXPECT_EQ(list.currentItem(), 6);
    const QImage face = list.grab().toImage();
    for (int i = 3; i < 7; ++i) {
        const QPoint corner = list.getItemRect(i).topLeft() + QPoint(2, 2);
        EXPECT_EQ(face.pixel(corner), i == 6 ? QColor(255, 0, 0).rgb() : QColor(0, 0, 255).rgb()) << i;
    }
}

TEST_F(ThumListFixture, DragStartsByDistanceOrByHolding)
{
    list.setDragTrigger(7, 5);
    const QPoint press = list.getItemRect(1).center();

    mouse(QEvent::MouseButtonPress, press);
    EXPECT_TRUE(list.isDragTimerRunning());
    mouse(QEvent::MouseMove, press + QPoint(5, 5));  // not beyond the distance
    EXPECT_EQ(list.drags, 0);
    mouse(QEvent::MouseMove, press + QPoint(6, 0));
    EXPECT_EQ(list.drags, 1);
    EXPECT_FALSE(list.holdsCapture());
    EXPECT_FALSE(list.isDragTimerRunning());

    // Held still: the hold timer starts it.
    mouse(QEvent::MouseButtonPress, press);
    list.OnTimer(99);  // another timer
    EXPECT_EQ(list.drags, 1);
    list.OnTimer(7);
    EXPECT_EQ(list.drags, 2);
    EXPECT_FALSE(list.holdsCapture());

    // A release in time applies the postponed selection instead.
    list.selectItem(0, false, false);
    list.selectItem(2, false, true);
    mouse(QEvent::MouseButtonPress, press);
    mouse(QEvent::MouseButtonRelease, press);
    list.OnTimer(7);
    EXPECT_EQ(list.drags, 2);
    EXPECT_EQ(sel(), std::vector<int>{1});

    // While no drag starts the move test repeats.
    list.dragStarts = false;
    mouse(QEvent::MouseButtonPress, press);
    mouse(QEvent::MouseMove, press + QPoint(0, 9));
    mouse(QEvent::MouseMove, press + QPoint(0, 10));
    EXPECT_EQ(list.drags, 4);
    EXPECT_TRUE(list.holdsCapture());
}

TEST_F(ThumListFixture, ClearScrollsBackAndNotifies)
{
    list.setClearScrollPosition(0);
    list.selectItem(6, false, false);
    EXPECT_EQ(list.getVertScrollPos(), 100);
    changes.clear();
    list.clear();
    EXPECT_EQ(list.getVertScrollPos(), 0);
    EXPECT_TRUE(sel().empty());
    EXPECT_EQ(notifications(), 1);
}

TEST_F(ThumListFixture, ShrunkContentBringsThePositionBack)
{
    list.scrollTo(CScrollWnd::kVertical, 100);
    list.count = 3;  // one row: the bar stays (always shown) but nothing scrolls
    list.redraw();
    EXPECT_EQ(list.getVertScrollPos(), 0);
    EXPECT_EQ(pixel(QPoint(50, 50)), itemColour(0));
    EXPECT_EQ(pixel(QPoint(50, 150)), kBackground);
}
