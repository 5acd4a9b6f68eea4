// Selecting stacks by clicking their panes, the pixel-value picker of the
// partial-colouring dialog, and the popup cases of a held window/level drag.

#include "ToolPaneScene.h"

#include "analysis/ColorMapDlg.h"
#include "platform/WindowRegistry.h"
#include "view/tools/MHSelect.h"
#include "view/tools/ToolServices.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

using toolpane::SceneFrame;
using toolpane::ToolScene;

namespace {

const QPoint kClickAt{100, 100};

struct PickFrame : SceneFrame {
    ColorMapDlg* dialog = nullptr;
    ColorMapDlg* getColorMapDlg() override { return dialog; }
    int toolResets = 0;
    void resetToolMode() override { ++toolResets; }
};

// The pane sees a press or release of the left or right Shift key.
void shiftKey(QWidget* pane, bool down, quint32 keysym)
{
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift,
                down ? Qt::ShiftModifier : Qt::NoModifier, 0, keysym, 0);
    QApplication::sendEvent(pane, &e);
}

constexpr quint32 kLeftShift = 0xffe1;
constexpr quint32 kRightShift = 0xffe2;

bool selected(const ToolScene& s, int i)
{
    return s.models[std::size_t(i)]->isSelected();
}

} // namespace

TEST(SelectTool, KeysAndButtonsOnTargetsAndOthers)
{
    struct Case {
        const char* name;
        bool allSelected;    // every stack selected in multi-selection, stack 0 active
        bool bothButtons;    // the right button is down at the left press
        Qt::KeyboardModifiers keys;
        bool releaseMode;    // MULTISELMODERELEASE
        bool multiAfter;
        bool pane1Selected, pane0Selected;
    } cases[] = {
        {"Alt leaves multi-selection", true, false, Qt::AltModifier, false, false, true, false},
        {"Alt on a lone stack", false, false, Qt::AltModifier, false, false, true, false},
        {"Shift removes a target", true, false, Qt::ShiftModifier, false, true, false, true},
        {"Shift adds another", false, false, Qt::ShiftModifier, false, true, true, true},
        {"both buttons remove a target", true, true, {}, false, true, false, true},
        {"both buttons add another", false, true, {}, false, true, true, true},
        {"plain on a target keeps multi-selection", true, false, {}, true, true, true, true},
        {"plain on another leaves it with the release mode", false, false, {}, true, false, true, false},
        {"plain on another keeps it without the release mode", false, false, {}, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolScene scene;
        scene.conf.bothClickSelect = true;
        scene.conf.multiSelModeRelease = c.releaseMode;
        scene.conf.currentDrag[QXImageConf::kRight] = 0;
        if (c.allSelected) {
            scene.selectAll();
        } else {
            scene.doc.setActiveModel(scene.models[0]);
            scene.doc.selectModel(scene.models[0], -1, true, false);
        }
        if (!c.allSelected && !c.bothButtons && !c.keys && !c.releaseMode)
            scene.doc.multiSelect = true;
        if (c.bothButtons)
            scene.press(1, Qt::RightButton, kClickAt);
        scene.press(1, Qt::LeftButton, kClickAt, c.keys);
        scene.release(1, Qt::LeftButton, kClickAt, c.keys);
        if (c.bothButtons)
            scene.release(1, Qt::RightButton, kClickAt);
        EXPECT_EQ(scene.doc.multiSelect, c.multiAfter);
        EXPECT_EQ(selected(scene, 1), c.pane1Selected);
        EXPECT_EQ(selected(scene, 0), c.pane0Selected);
    }
}

TEST(SelectTool, ShiftOnASelectedStackWhileMarkingChangesNothing)
{
    ToolScene scene;
    scene.selectAll();
    scene.conf.setMouseModeFlag(11, true);
    scene.press(1, Qt::LeftButton, kClickAt, Qt::ShiftModifier);
    scene.release(1, Qt::LeftButton, kClickAt, Qt::ShiftModifier);
    EXPECT_TRUE(selected(scene, 0));
    EXPECT_TRUE(selected(scene, 1));
    EXPECT_TRUE(selected(scene, 2));
    EXPECT_TRUE(scene.doc.multiSelect);
}

TEST(SelectTool, RightShiftGroupsAndAsksForAlignmentLeftShiftOnlyGroups)
{
    for (const quint32 keysym : {kRightShift, kLeftShift}) {
        SCOPED_TRACE(keysym == kRightShift ? "right" : "left");
        ToolScene scene;
        scene.conf.extraShiftKey = true;
        scene.doc.setActiveModel(scene.models[0]);
        scene.doc.selectModel(scene.models[0], -1, true, false);
        shiftKey(scene.panes[1], true, keysym);
        scene.press(1, Qt::LeftButton, kClickAt, Qt::ShiftModifier);
        scene.release(1, Qt::LeftButton, kClickAt, Qt::ShiftModifier);
        shiftKey(scene.panes[1], false, keysym);
        EXPECT_TRUE(selected(scene, 0));
        EXPECT_TRUE(selected(scene, 1));
        EXPECT_GE(scene.models[1]->getSyncGroup(), 0);
        EXPECT_EQ(scene.models[0]->getSyncGroup(), scene.models[1]->getSyncGroup());
        EXPECT_EQ(scene.models[2]->getSyncGroup(), -1);
        const bool posted = std::count(scene.frame.commands.begin(), scene.frame.commands.end(),
                                       MHSelect::kAlignCommand) == 1;
        EXPECT_EQ(posted, keysym == kRightShift);
        // Shift on a grouped, selected stack takes it out of its group.
        scene.press(1, Qt::LeftButton, kClickAt, Qt::ShiftModifier);
        scene.release(1, Qt::LeftButton, kClickAt, Qt::ShiftModifier);
        EXPECT_FALSE(selected(scene, 1));
        EXPECT_EQ(scene.models[1]->getSyncGroup(), -1);
    }
}

TEST(SelectTool, AClickOnTheTextEditorSelectsNothing)
{
    ToolScene scene;
    scene.doc.setActiveModel(scene.models[0]);
    auto* editor = new QLineEdit(scene.panes[1]);
    editor->setGeometry(80, 80, 60, 30);
    editor->show();
    const int editorId = WindowRegistry::add(editor);
    scene.panes[1]->onTextEditMessage(0, editorId);
    ASSERT_TRUE(scene.panes[1]->hasTextEditor());
    scene.panes[0]->setFocus();
    QWidget* focusBefore = QApplication::focusWidget();
    // The tools see the press as the pane routes it (the editor lies over
    // the point).
    scene.panes[1]->routeMessage(WM_LBUTTONDOWN, MK_LBUTTON, makePointParam(kClickAt.x(), kClickAt.y()));
    scene.panes[1]->routeMessage(WM_LBUTTONUP, 0, makePointParam(kClickAt.x(), kClickAt.y()));
    EXPECT_EQ(scene.doc.getActiveModel(), scene.models[0]);
    EXPECT_FALSE(selected(scene, 1));
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);
    scene.panes[1]->onTextEditMessage(3, editorId);
    WindowRegistry::remove(editorId);
}

TEST(SelectTool, APlainClickSelectsThePaneAndEndsTheDrawingModesWhenAsked)
{
    ToolScene scene;
    PickFrame frame;
    frame.panes = scene.frame.panes;
    ViewContext::setMainFrame(&frame);
    scene.doc.setActiveModel(scene.models[0]);
    scene.conf.focusChangeReleaseAnt = true;
    scene.conf.setMouseModeFlag(12, true);
    scene.press(2, Qt::LeftButton, kClickAt);
    scene.release(2, Qt::LeftButton, kClickAt);
    EXPECT_EQ(scene.doc.getActiveModel(), scene.models[2]);
    EXPECT_EQ(frame.toolResets, 1);
    ViewContext::setMainFrame(&scene.frame);
}

TEST(SelectTool, MiddleAndBothButtonPressesNarrowTheSelection)
{
    {
        SCOPED_TRACE("middle on another stack");
        ToolScene scene;
        scene.doc.setActiveModel(scene.models[0]);
        scene.doc.selectModel(scene.models[0], -1, true, false);
        scene.doc.multiSelect = true;
        scene.press(1, Qt::MiddleButton, kClickAt);
        scene.release(1, Qt::MiddleButton, kClickAt);
        EXPECT_FALSE(scene.doc.multiSelect);
        EXPECT_EQ(scene.doc.getActiveModel(), scene.models[1]);
        EXPECT_FALSE(selected(scene, 0));
    }
    {
        SCOPED_TRACE("right while the left is held");
        ToolScene scene;
        scene.conf.bothClickSelect = true;
        scene.selectAll();
        scene.press(1, Qt::LeftButton, kClickAt);
        scene.press(1, Qt::RightButton, kClickAt);
        scene.release(1, Qt::RightButton, kClickAt);
        scene.release(1, Qt::LeftButton, kClickAt);
        EXPECT_FALSE(scene.doc.multiSelect);
        EXPECT_EQ(scene.doc.getActiveModel(), scene.models[1]);
        EXPECT_FALSE(selected(scene, 0));
        EXPECT_FALSE(selected(scene, 2));
    }
}

// Picker -------------------------------------------------------------------------------

namespace {

struct PickScene : ToolScene {
    PickScene()
    {
        pickFrame.panes = frame.panes;
        ViewContext::setMainFrame(&pickFrame);
        dialog.setValueSink([this](int target, const std::string& text) { written.emplace_back(target, text); });
        pickFrame.dialog = &dialog;
    }
    ~PickScene() { ViewContext::setMainFrame(&frame); }
    // Every pixel of the focus image of stack 0 gets the value.
    void setValue(double value)
    {
        // The first image's pixels are all 0.
        focusImage(0)->getPixelImage()->setValueOffset(-value);
    }
    PickFrame pickFrame;
    ColorMapDlg dialog;
    std::vector<std::pair<int, std::string>> written;
};

} // namespace

TEST(Picker, WritesTheValueFlooredToTwoDecimals)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {{12.349, "12.34"}, {-3.456, "-3.46"}, {0.29, "0.29"}, {7, "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PickScene scene;
        scene.setValue(c.value);
        scene.dialog.setPickTarget(-2);
        scene.press(0, Qt::LeftButton, kClickAt);
        scene.release(0, Qt::LeftButton, kClickAt);
        ASSERT_EQ(scene.written.size(), 1u);
        EXPECT_EQ(scene.written[0].first, -2);
        EXPECT_EQ(scene.written[0].second, c.text);
        // The pick buttons show released.
        EXPECT_EQ(scene.dialog.getPickTarget(), 0);
    }
}

TEST(Picker, WritesNothingOffTheImageOrWithoutATarget)
{
    PickScene scene;
    scene.setValue(5);
    // No pick target: nothing.
    scene.press(0, Qt::LeftButton, kClickAt);
    scene.release(0, Qt::LeftButton, kClickAt);
    EXPECT_TRUE(scene.written.empty());
    // A second press of the same pick button clears it.
    scene.dialog.setPickTarget(3);
    scene.dialog.setPickTarget(3);
    EXPECT_EQ(scene.dialog.getPickTarget(), 0);
    scene.dialog.setPickTarget(3);
    // At a quarter of its size the 64-pixel image covers 16 pixels in the
    // middle of the pane: the corner lies off it.
    ToolServices::setZoomRate(*scene.models[0], 2, 0.25);
    scene.panes[0]->repaint();
    scene.press(0, Qt::LeftButton, QPoint(1, 1));
    scene.release(0, Qt::LeftButton, QPoint(1, 1));
    EXPECT_TRUE(scene.written.empty());
    EXPECT_EQ(scene.dialog.getPickTarget(), 3);
    scene.pickFrame.dialog = nullptr;
    scene.press(0, Qt::LeftButton, kClickAt);
    scene.release(0, Qt::LeftButton, kClickAt);
    EXPECT_TRUE(scene.written.empty());
}
