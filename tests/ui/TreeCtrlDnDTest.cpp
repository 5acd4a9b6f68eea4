#include "ui/TreeCtrlDnD.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Items whose text starts with "+" take children.
class Tree : public TreeCtrlDnD {
public:
    bool isContainer(QTreeWidgetItem* item) override { return item->text(0).startsWith(QLatin1Char('+')); }
};

QTreeWidgetItem* add(QTreeWidgetItem* parent, Tree& tree, const char* text)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, QString::fromUtf8(text));
    return item;
}

// The tree as nested text: "a b(c d)".
std::string shape(QTreeWidgetItem* parent, Tree& tree)
{
    std::string out;
    const int n = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree.topLevelItem(i);
        if (!out.empty())
            out += ' ';
        out += item->text(0).toStdString();
        if (item->childCount())
            out += "(" + shape(item, tree) + ")";
    }
    return out;
}

class TreeCtrlDnDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = add(nullptr, tree, "a");
        b = add(nullptr, tree, "b");
        folder = add(nullptr, tree, "+f");
        add(folder, tree, "m");
        add(folder, tree, "x");
        c = add(nullptr, tree, "c");
        d = add(nullptr, tree, "d");
        tree.expandAll();
        tree.resize(300, 400);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    QPoint at(QTreeWidgetItem* item) { return tree.visualItemRect(item).center(); }
    void drag(QTreeWidgetItem* item, QPoint to)
    {
        tree.OnBeginDrag(at(item));
        ASSERT_TRUE(tree.isDragging());
        tree.OnMouseMove(to);
        tree.OnLButtonUp(to);
        EXPECT_FALSE(tree.isDragging());
    }
    std::string shape() { return ::shape(nullptr, tree); }

    Tree tree;
    QTreeWidgetItem* a;
    QTreeWidgetItem* b;
    QTreeWidgetItem* folder;
    QTreeWidgetItem* c;
    QTreeWidgetItem* d;
};

} // namespace

TEST_F(TreeCtrlDnDTest, DroppingOnALeafAboveGoesBeforeItBelowAfterIt)
{
    drag(c, at(a));
    EXPECT_EQ(shape(), "c a b +f(m x) d");
}

TEST_F(TreeCtrlDnDTest, DroppingOnALeafBelowGoesAfterIt)
{
    drag(a, at(c));
    EXPECT_EQ(shape(), "b +f(m x) c a d");
}

TEST_F(TreeCtrlDnDTest, DroppingOnAContainerInsertsSorted)
{
    drag(d, at(folder));
    EXPECT_EQ(shape(), "a b +f(d m x) c");
    QTreeWidgetItem* moved = folder->child(0);
    EXPECT_EQ(tree.currentItem(), moved);
}

TEST_F(TreeCtrlDnDTest, DroppingOnItselfOrADescendantChangesNothing)
{
    drag(folder, at(folder));
    EXPECT_EQ(shape(), "a b +f(m x) c d");
    drag(folder, at(folder->child(1)));
    EXPECT_EQ(shape(), "a b +f(m x) c d");
}

TEST_F(TreeCtrlDnDTest, DroppingBelowTheLastItemMovesToTheEndOrAboveToTheTop)
{
    drag(b, QPoint(10, 390));
    EXPECT_EQ(shape(), "a +f(m x) c d b");
    drag(c, QPoint(10, -5));
    EXPECT_EQ(shape(), "c a +f(m x) d b");
}

TEST_F(TreeCtrlDnDTest, TheMovedCopyKeepsItsDataStateAndSubtree)
{
    folder->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    folder->setData(0, Qt::UserRole, 1234);
    folder->setCheckState(0, Qt::Checked);
    folder->child(0)->setData(0, Qt::UserRole, 7);
    add(folder->child(0), tree, "deep");
    drag(folder, at(d));
    EXPECT_EQ(shape(), "a b c d +f(m(deep) x)");
    QTreeWidgetItem* moved = tree.topLevelItem(4);
    EXPECT_EQ(moved->data(0, Qt::UserRole).toInt(), 1234);
    EXPECT_EQ(moved->checkState(0), Qt::Checked);
    EXPECT_FALSE(moved->icon(0).isNull());
    EXPECT_EQ(moved->child(0)->data(0, Qt::UserRole).toInt(), 7);
    EXPECT_TRUE(moved->isExpanded());
    EXPECT_EQ(tree.currentItem(), moved);
    // The drop-target mark is gone.
    EXPECT_FALSE(tree.topLevelItem(3)->data(0, Qt::BackgroundRole).isValid());
}

TEST_F(TreeCtrlDnDTest, RealMouseDragMovesTheItem)
{
    QWidget* view = tree.viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, at(a));
    QMouseEvent move(QEvent::MouseMove, QPointF(at(c)), view->mapToGlobal(QPointF(at(c))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(tree.isDragging());
    EXPECT_EQ(tree.dropTarget(), c);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(c));
    EXPECT_EQ(shape(), "b +f(m x) c a d");
}

TEST_F(TreeCtrlDnDTest, FindPositionCountsADepthFirstWalk)
{
    int position = 0;
    EXPECT_TRUE(tree.findPosition(&position, c, nullptr));
    EXPECT_EQ(position, 5);  // a b +f m x
    position = 0;
    EXPECT_TRUE(tree.findPosition(&position, folder->child(1), nullptr));
    EXPECT_EQ(position, 4);
    position = 0;
    EXPECT_FALSE(tree.findPosition(&position, c, folder));
}
