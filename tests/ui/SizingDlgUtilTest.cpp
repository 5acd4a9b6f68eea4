#include "ui/SizingDlgUtil.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

struct SizingFixture : ::testing::Test {
    QDialog dialog;
    QPushButton* button = new QPushButton(&dialog);
    QTreeWidget* list = new QTreeWidget(&dialog);
    QLabel* label = new QLabel(&dialog);
    QLabel* fixed = new QLabel(&dialog);
    SizingDlgUtil sizing{&dialog};

    void SetUp() override
    {
        dialog.resize(400, 450);
        button->setObjectName("c1");
        button->setGeometry(300, 400, 75, 25);
        list->setObjectName("c2");
        list->setGeometry(10, 10, 380, 380);
        label->setObjectName("c3");
        label->setGeometry(250, 400, 40, 25);
        fixed->setObjectName("c4");
        fixed->setGeometry(10, 400, 40, 25);
        ASSERT_NE(sizing.addControlById(1, SizingDlgUtil::kMoveRight | SizingDlgUtil::kMoveBottom, 3), nullptr);
        ASSERT_NE(sizing.addControlById(2, SizingDlgUtil::kStretchWidth | SizingDlgUtil::kStretchHeight, 0), nullptr);
        ASSERT_NE(sizing.addControlById(4, 0, 0), nullptr);
        EXPECT_EQ(sizing.addControlById(99, 0, 0), nullptr);
    }
    void resizeTo(int w, int h)
    {
        dialog.resize(w, h);
        sizing.onSize(true);
    }
};

} // namespace

TEST_F(SizingFixture, AnchoredControlsFollowTheEdges)
{
    resizeTo(500, 550);
    EXPECT_EQ(button->geometry(), QRect(400, 500, 75, 25));
    EXPECT_EQ(label->geometry(), QRect(350, 500, 40, 25));  // keeps its offset to the button
    EXPECT_EQ(list->geometry(), QRect(10, 10, 480, 480));
    EXPECT_EQ(fixed->geometry(), QRect(10, 400, 40, 25));
}

TEST_F(SizingFixture, RepeatedAndShrinkingResizesDoNotDrift)
{
    for (int i = 0; i < 5; ++i)
        resizeTo(420 + 13 * i, 470 + 7 * i);
    resizeTo(350, 400);  // smaller than at registration
    EXPECT_EQ(button->geometry(), QRect(250, 350, 75, 25));
    EXPECT_EQ(list->geometry(), QRect(10, 10, 330, 330));
    resizeTo(400, 450);
    EXPECT_EQ(button->geometry(), QRect(300, 400, 75, 25));
    EXPECT_EQ(label->geometry(), QRect(250, 400, 40, 25));
}

TEST_F(SizingFixture, ControlsThatAreGoneAreSkipped)
{
    delete label;
    label = nullptr;
    delete list;
    list = nullptr;
    resizeTo(500, 550);
    EXPECT_EQ(button->geometry(), QRect(400, 500, 75, 25));
}
