#include "ToolTestPane.h"

#include "view/tools/MHGlass.h"
#include "view/tools/MHPicker.h"
#include "view/tools/MHSlidingVoxelDegree.h"
#include "view/tools/ToolChain.h"

#include <gtest/gtest.h>

#include <typeinfo>

TEST(ToolChainTest, EveryToolInItsPlaceWithItsButtons)
{
    tooltest::TestPane pane;
    MHGlass* glass = buildToolChain(pane);
    const auto& tools = pane.getHandlers();
    ASSERT_EQ(tools.size(), 32u);
    ASSERT_EQ(pane.getPassiveHandlers().size(), 1u);
    EXPECT_NE(dynamic_cast<MHSlidingVoxelDegree*>(pane.getPassiveHandlers()[0]), nullptr);
    EXPECT_EQ(tools[16], glass);
    EXPECT_NE(dynamic_cast<MHPicker*>(tools[2]), nullptr);
    const std::uint16_t masks[32] = {2, 255, 1, 255, 255, 255, 4, 2, 255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255, 1, 1, 255, 1, 255, 255, 1, 255};
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(tools[i]->getButtonMask(), masks[i]) << i << " " << typeid(*tools[i]).name();
    // Every tool answers the plain messages as the base does.
    EXPECT_FALSE(pane.routeMessage(WM_LBUTTONDOWN, MK_LBUTTON, makePointParam(1, 1)));
    EXPECT_TRUE(pane.routeMessage(WM_KEYDOWN, 0x2E, 1));
}
