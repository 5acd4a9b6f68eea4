// The pane's cursor by the rules: grips and bars, the quick-distance line,
// the oblique view, locked modes in their order, and the current mode with
// and without the extra tool cursors.

#include "PaneFixtures.h"

using namespace pane_test;

namespace {

TEST(PaneCursor, ChosenByAreaModeAndSettings)
{
    PaneSettingsScope keep;
    ViewScope view;
    PaneScene scene(PaneScene::fourValues(), 1, 1);
    const POINT middle{200, 150};
    // Outside the pane: the default cursor.
    EXPECT_EQ(scene.pane->chooseCursorId(middle), 0);
    scene.pane->onMouseMove(middle);
    const struct Case {
        const char* name;
        std::vector<int> locked;
        int current;
        bool extra;
        int cursor;
    } cases[] = {
        {"wwwl current, no extra cursors", {}, 6, false, 0},
        {"wwwl current, extra cursors", {}, 6, true, 423},
        {"area current, extra cursors", {}, 9, true, 415},
        {"tiny measure current", {}, 14, false, 459},
        {"display measure current", {}, 15, false, 431},
        {"measure current", {}, 13, false, 933},
        {"mode 29 keeps the cursor", {}, 29, false, -1},
        {"scroll locked", {0}, 6, false, 430},
        {"zoom and wwwl locked: zoom first", {6, 23}, 6, false, 461},
        {"paging locked before glass", {24, 3}, 6, false, 426},
        {"vertical scroll locked", {1}, 6, false, QXImageWnd::kSizeNsCursor},
    };
    for (const Case& c : cases) {
        view.conf.setMouseModeFlag(-1, false);
        for (int mode : c.locked)
            view.conf.setMouseModeFlag(mode, true);
        view.conf.currentDrag[QXImageConf::kLeft] = c.current;
        view.conf.extraCursor = c.extra;
        EXPECT_EQ(scene.pane->chooseCursorId(middle), c.cursor) << c.name;
    }
    view.conf.setMouseModeFlag(-1, false);
    view.conf.currentDrag[QXImageConf::kLeft] = 6;
    // The quick-distance line by its cursor type, before any mode.
    view.conf.setMouseModeFlag(0, true);
    for (const auto& [type, cursor] : {std::pair{0, 425}, {1, QXImageWnd::kMoveCursor}, {2, 431}}) {
        view.conf.tinyMeasureCursorType = type;
        scene.pane->setRubberBand(true, POINT{100, 100}, POINT{150, 150});
        EXPECT_EQ(scene.pane->chooseCursorId(middle), cursor) << type;
    }
    scene.pane->setRubberBand(false, POINT{}, POINT{});
    // The oblique view.
    scene.model.setViewModeValue(6);
    EXPECT_EQ(scene.pane->chooseCursorId(middle), 459);
    scene.model.setViewModeValue(0);
    // The grip answers the default cursor even with a mode locked.
    const RECT grip = scene.pane->getGripRect(0);
    EXPECT_EQ(scene.pane->chooseCursorId(POINT{grip.left + 1, grip.top + 1}), 0);
    view.conf.setMouseModeFlag(-1, false);
}

} // namespace
