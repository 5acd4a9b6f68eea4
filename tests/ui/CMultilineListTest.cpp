#include "ui/CMultilineList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {

struct MultilineFixture : ::testing::Test {
    QWidget parent;
    CMultilineList* list = new CMultilineList(&parent);
    QSignalSpy notified{list, &CMultilineList::commandNotified};
    // Each notification as control id | code << 16.
    std::vector<std::intptr_t> commands() const
    {
        std::vector<std::intptr_t> out;
        for (const QList<QVariant>& args : notified)
            out.push_back(args.at(0).toInt() | (std::intptr_t(args.at(1).toInt()) << 16));
        return out;
    }
    void SetUp() override
    {
        parent.resize(400, 300);
        list->setObjectName("c1500");
        list->setGeometry(0, 0, 360, 200);
        parent.show();
    }
    void press(QPoint p, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QMouseEvent e(type, QPointF(p), QPointF(list->mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &e);
        QCoreApplication::sendPostedEvents(list);
    }
};

} // namespace

TEST_F(MultilineFixture, HeaderItemsFollowTheColumns)
{
    EXPECT_STREQ(list->metaObject()->className(), "CMultilineList");
    list->setSize(3, 0);
    QHeaderView* header = list->headerControl();
    ASSERT_EQ(header->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(header->sectionSize(i), 100);
    const QRect data = list->getDataRect();
    EXPECT_EQ(list->columnFromPoint(QPoint(data.left() + 150, data.top() + 1)), 1);
    EXPECT_EQ(list->columnFromPoint(QPoint(data.left() + 350, data.top() + 1)), -1);
    list->setColumn(1, "Result", 2, 20);
    EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), "Result");
}

TEST_F(MultilineFixture, RowsWrapShadeAndSelect)
{
    list->setSize(2, 12);
    list->setCellText(0, 1, "a text long enough to wrap over several lines of a narrow column", nullptr);
    list->relayout();
    const MultilineGrid& g = list->grid();
    EXPECT_EQ(g.rowHeight(0), g.rowHeight(2));  // empty rows: one line + 5
    EXPECT_GT(g.rowHeight(1), 2 * g.rowHeight(0) - 5);
    EXPECT_TRUE(list->scrollBar(true)->isVisibleTo(list));

    const QRect data = list->getDataRect();
    const QPoint inRow2(data.left() + 50, data.top() + g.rowTop(2) + 3);
    QImage face = list->grab().toImage();
    EXPECT_EQ(face.pixel(data.left() + 50, data.top() + 3), CMultilineList::kShade);  // row 0
    EXPECT_EQ(face.pixel(data.left() + 50, data.top() + g.rowTop(3) + 3), CMultilineList::kBackground);

    press(inRow2);
    EXPECT_EQ(list->selectedRow(), 2);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], 1500 | (1 << 16));
    face = list->grab().toImage();
    EXPECT_EQ(face.pixel(inRow2.x() + 60, inRow2.y()), CMultilineList::kSelection);

    press(inRow2, QEvent::MouseButtonDblClick);
    EXPECT_EQ(commands().back(), 1500 | (2 << 16));
}

TEST_F(MultilineFixture, PressBelowTheRowsClearsTheSelection)
{
    list->setSize(1, 2);
    list->relayout();
    list->setSelectedRow(0);
    const QRect data = list->getDataRect();
    press(QPoint(data.left() + 10, data.bottom() - 2));
    EXPECT_EQ(list->selectedRow(), -1);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0] >> 16, CMultilineList::kClicked);
}

TEST_F(MultilineFixture, WheelScrollsOneRowAndSelectionScrollsIntoView)
{
    list->setSize(1, 30);
    list->relayout();
    const int rowHeight = list->grid().rowHeight(0);
    QWheelEvent e(QPointF(10, 40), QPointF(list->mapToGlobal(QPoint(10, 40))), QPoint(), QPoint(0, -360),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &e);
    EXPECT_EQ(list->grid().verticalOffset(), rowHeight);
    EXPECT_EQ(list->scrollBar(true)->value(), rowHeight);
    list->ensureRowVisible(29);
    EXPECT_EQ(list->grid().verticalOffset(), list->grid().totalHeight() - list->getDataRect().height());
    list->onVScroll(MultilineGrid::kThumbTrack, 0);
    EXPECT_EQ(list->grid().verticalOffset(), 0);
}

TEST_F(MultilineFixture, PicturesAreFittedToTheBox)
{
    QImage tall(20, 40, QImage::Format_RGB32);
    tall.fill(Qt::red);
    list->setImageBoxSize(30, 30);
    list->setSize(1, 1);
    list->setCellText(0, 0, "", &tall);
    list->relayout();
    EXPECT_EQ(list->grid().rowHeight(0), 35);
    const QRect data = list->getDataRect();
    const QImage face = list->grab().toImage();
    // 15 wide (20 x 30 / 40) and 30 high from the cell's inner corner.
    EXPECT_EQ(face.pixel(data.left() + 2 + 14, data.top() + 2 + 29), QColor(Qt::red).rgb());
    EXPECT_NE(face.pixel(data.left() + 2 + 16, data.top() + 2 + 10), QColor(Qt::red).rgb());
}
