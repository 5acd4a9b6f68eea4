#include "RecordingStackDrawer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(StackDrawer, NoFactoryMakesNoDrawer)
{
    IStackDrawer::setFactory({});
    EXPECT_FALSE(IStackDrawer::hasFactory());
    EXPECT_EQ(IStackDrawer::create(nullptr), nullptr);
}

TEST(StackDrawer, RegisteredFactoryMakesOneDrawerPerCallUntilUnregistered)
{
    {
        RecordingDrawerScope scope;
        ASSERT_TRUE(IStackDrawer::hasFactory());
        auto first = IStackDrawer::create(nullptr, IStackDrawer::kModeSend);
        auto second = IStackDrawer::create(nullptr);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(scope.modes, (std::vector<int>{IStackDrawer::kModeSend, IStackDrawer::kModeNormal}));

        QImage target(20, 20, QImage::Format_RGB32);
        QPainter painter(&target);
        first->drawPaneFrame(nullptr, painter, RECT{1, 2, 3, 4}, 0x0000FF, 4);
        ASSERT_EQ(scope.calls.size(), 1u);
        EXPECT_EQ(scope.calls[0].name, "drawPaneFrame");
        EXPECT_EQ(scope.calls[0].colour, 0x0000FFu);
        EXPECT_EQ(scope.calls[0].width, 4);
    }
    EXPECT_FALSE(IStackDrawer::hasFactory());
}
