// The frame's step-paging commands on a shown study: each pages the active
// stack by its kind, through the frame's command routing.
#include "ShowScene.h"

#include "model/document/ImageModel.h"
#include "ui/base/CommandId.h"

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

TEST(PagingCommandsTest, EachCommandPagesTheActiveStackByItsKind)
{
    ShowScene s;
    ASSERT_TRUE(s.open({"a:ct:6"}));
    ImageModel* active = s.doc.getActiveModel();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->getImageCount(), 6);
    ASSERT_EQ(active->getFocusIndex(), 0);
    const struct Case {
        CommandId command;
        int focus;
    } cases[] = {
        {CommandId::NEXT_IMAGE, 1},     {CommandId::NEXT_IMAGE, 2}, {CommandId::PREV_IMAGE, 1},
        {CommandId::LAST_IMAGE, 5},     {CommandId::NEXT_IMAGE, 5},  // the end without a loop stays
        {CommandId::TOP_IMAGE, 0},      {CommandId::PREV_IMAGE, 0},  // and so does the start
    };
    for (const Case& c : cases) {
        s.frame.executeCommand(toInt(c.command));
        EXPECT_EQ(active->getFocusIndex(), c.focus) << toInt(c.command);
    }
}

TEST(PagingCommandsTest, WithoutAStackNothingPages)
{
    ShowScene s;
    EXPECT_FALSE(s.frame.stepPaging(ImageModel::kPageForward));
    s.frame.executeCommand(toInt(CommandId::NEXT_IMAGE));  // no stack: nothing happens
    EXPECT_EQ(s.doc.getActiveModel(), nullptr);
}

} // namespace
