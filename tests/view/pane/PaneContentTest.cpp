// Content put into a pane: a series added to a slab that keeps its slice
// spacing is refused with message 2050; the shown image copied to the
// clipboard.

#include "PaneFixtures.h"

#include "model/SeriesInfo.h"
#include "util/MessageIds.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace pane_test;

namespace {

TEST(PaneContent, AddingToASlabKeepingItsSpacingIsRefused)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    QXImageWnd::hooks().keepsSliceSpacing = [](ImageModel&) { return true; };
    SeriesInfo series(nullptr, false);
    EXPECT_FALSE(scene.pane->openItems({&series}, 1));
    EXPECT_EQ(view.context.messages, std::vector<int>{msg::CannotAddImagesDuringRetainingSlice_2050});
    EXPECT_EQ(scene.model.getImageCount(), 4);
    // An empty list opens nothing and asks nothing.
    EXPECT_FALSE(scene.pane->openItems({}, 1));
    EXPECT_EQ(view.context.messages.size(), 1u);
}

TEST(PaneContent, TheFocusImageIsCopiedToTheClipboard)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene({constantRecord(3000)}, 1, 1);
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(scene.pane->copyToClipboard(true, SIZE{}));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.width(), 64);
    EXPECT_EQ(copied.height(), 64);
    // The loop range: every image once, the last one on the clipboard.
    PaneScene stack(PaneScene::fourValues(), 1, 1);
    EXPECT_EQ(stack.pane->copyLoopToClipboard(true, SIZE{}), 4);
}

} // namespace
