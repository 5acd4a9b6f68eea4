#include "settings/IniFileManager.h"
#include "ui/base/CommandTable.h"
#include "util/Messages.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/KeyState.h"
#include "view/base/VirtualKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

unsigned id(const char* name)
{
    unsigned value = CommandTable::idOf(name);
    EXPECT_NE(value, 0u) << name;
    return value;
}

// Holds the modifiers for one scope.
struct HeldKeys {
    HeldKeys(bool shift, bool ctrl, bool alt)
    {
        KeyState::current() = KeyState{};
        KeyState::current().shift = shift;
        KeyState::current().ctrl = ctrl;
        KeyState::current().alt = alt;
    }
    ~HeldKeys() { KeyState::current() = KeyState{}; }
};

std::string sectionText(const KeyConfigCtrl& keys, const char* section)
{
    IniFileManager ini;
    keys.save(&ini, section);
    return ini.toText();
}

std::unique_ptr<IniFileManager> iniOf(const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    return ini;
}

struct HookStub : KeyConfigHook {
    bool integration = false;
    int builtin = 0;
    int translateBuiltinKey(ImageModel*, unsigned, bool, bool, bool) override { return builtin; }
    bool antToolIntegration() const override { return integration; }
};

struct KeyConfigCtrlTest : ::testing::Test {
    void TearDown() override { KeyConfigCtrl::setHook(nullptr); }
};

const char* const kViewerDefaultsText =
    "[KEYMAP]\n"
    "A=SELSAMESLICE,SELSAMESLICE_ALL,SELECT_ALL_IMAGE,,,,,,\n"
    "B=TOOL_AREA,,,,,,,,\n"
    "C=TOOL_FRAMEMOVE,COPYINFO,CLIP_IMAGE,,,,,,\n"
    "D=POSITION_SYNC,,SEND_IMAGE,,,,,,\n"
    "E=WWWL_OPTIMIZE,,,,,,,,\n"
    "F=ZOOM_FIT,,FIND_PATIENT,,,,,,\n"
    "G=ZOOM_100,,,,,,,,\n"
    "H=SELECT_HORZ,,,,,,,,\n"
    "I=SERIES_JUMP,,,,,,,,\n"
    "J=ZOOM_REAL,,,,,,,,\n"
    "L=SELECT_VERT,,,,,,,,\n"
    "M=MPR,,,,,,,,\n"
    "N=SET_STACKGROUP_AT,,,,,,,,\n"
    "O=TONECURVE,,FILEOPEN,,,,,,\n"
    "Q=WWWL_RESET,,,,,,,,\n"
    "R=INVERSION_DIB,,,,,,,,\n"
    "S=TP_SYNC,,SAVE_IMAGE,,,,,,\n"
    "T=SWITCH_SEL,,,,,,,,\n"
    "U=FUSION,,,,,,,,\n"
    "V=TOOL_GLASS,,,,,,,,\n"
    "W=SET_WLEDITFOCUS,,WWWL_EDIT,,,,,,\n"
    "X=ZOOM_SYNC,,,,,,,,\n"
    "Y=CHECKIMAGE,,CHECKIMAGE_VIEW,,,,,,\n"
    "Z=TINYMEASURE,,,,,,,,\n"
    "1=COLORLUT_1,,,,,,,,\n"
    "2=COLORLUT_2,,,,,,,,\n"
    "3=COLORLUT_3,,,,,,,,\n"
    "4=COLORLUT_4,,,,,,,,\n"
    "5=COLORLUT_5,,,,,,,,\n"
    "6=COLORLUT_6,,,,,,,,\n"
    "7=COLORLUT_7,,,,,,,,\n"
    "8=COLORLUT_8,,,,,,,,\n"
    "9=COLORLUT_9,,,,,,,,\n"
    "0=COLORLUT_NONE,,,,,,,,\n"
    "^=REPORT,,,,,,,,\n"
    "[=TOOL_SHUTTER,,,,,,,,\n"
    "]=RIGHTROTATE,,,,,,,,\n"
    ":=LEFTROTATE,,,,,,,,\n"
    "/=FLIPHORIZON,,,,,,,,\n"
    "\\=FLIPVERT,,,,,,,,\n"
    "BackSpace=ROTATECLEAR,,,,,,,,\n"
    "SPACE=TOOL_MEASURE,TOOL_MARKING,TOOL_ANT_TOGGLE_REMOVE,,,,,,\n"
    "Enter=FULLDIVIDE,,,,,,,,\n"
    "Tab=COPY_STACK,,,,,,,,\n"
    "Esc=REMOVE_STACK_SEL,REMOVE_STACK_OTHER,,,,,,,\n"
    "Home=TOP_IMAGE,,,,,,,,\n"
    "End=LAST_IMAGE,,,,,,,,\n"
    "PageUp=FAST_PREV_IMAGE,,,,,,,,\n"
    "PageDown=FAST_NEXT_IMAGE,,,,,,,,\n"
    "num1=AUTOPAGING_1,,,,,,,,\n"
    "num2=AUTOPAGING_2,,,,,,,,\n"
    "num3=AUTOPAGING_3,,,,,,,,\n"
    "num4=AUTOPAGING_4,,,,,,,,\n"
    "num5=AUTOPAGING_5,,,,,,,,\n"
    "num6=AUTOPAGING_6,,,,,,,,\n"
    "num7=AUTOPAGING_7,,,,,,,,\n"
    "num8=AUTOPAGING_8,,,,,,,,\n"
    "num9=AUTOPAGING_9,,,,,,,,\n"
    "num/=SET_FIRST,,,,,,,,\n"
    "num*=SET_LAST,,,,,,,,\n"
    "num-=PREV_SERIES,,,,,,,,\n"
    "num+=NEXT_SERIES,,,,,,,,\n"
    "num.=REMOVE_IMAGE,,,,,,,,\n"
    "Up=ZOOM_OUT,ZOOM_OUT_DET,SCROLL_UP,,,,,,\n"
    "Down=ZOOM_IN,ZOOM_IN_DET,SCROLL_DOWN,,,,,,\n"
    "Left=PREV_IMAGE,FAST_PREV_IMAGE,SCROLL_RIGHT,,,,,,\n"
    "Right=NEXT_IMAGE,FAST_NEXT_IMAGE,SCROLL_LEFT,,,,,,\n"
    "F1=WWWL_PRESET_1,WWWL_PRESET_S1,,,,,,,\n"
    "F2=WWWL_PRESET_2,WWWL_PRESET_S2,,,,,,,\n"
    "F3=WWWL_PRESET_3,WWWL_PRESET_S3,,,,,,,\n"
    "F4=WWWL_PRESET_4,WWWL_PRESET_S4,,APP_EXIT,,,,,\n"
    "F5=WWWL_PRESET_5,WWWL_PRESET_S5,,,,,,,\n"
    "F6=WWWL_PRESET_6,WWWL_PRESET_S6,,,,,,,\n"
    "F7=WWWL_PRESET_7,WWWL_PRESET_S7,,,,,,,\n"
    "F8=WWWL_PRESET_8,WWWL_PRESET_S8,,,,,,,\n"
    "F11=SHOW_REFERENCELINE,,,,,,,,\n"
    "F12=SHOW_OVERLAY,,,,,,,,\n";

const char* const kMprDefaultsText =
    "[MPRKEYMAP]\n"
    "A=ID_MPR_OBLIQUE_AXIAL,,,,,,,,\n"
    "C=ID_MPR_OBLIQUE_CORONAL,,ID_MPR_CLIP_IMAGE,,,,,,\n"
    "D=,,ID_MPR_SEND_IMAGE,,,,,,\n"
    "M=ID_MPR_VRM,,,,,,,,\n"
    "Q=ID_MPR_RESETWWWL_BASE,,,,,,,,\n"
    "R=ID_MPR_INVERTLUT_BASE,,,,,,,,\n"
    "S=ID_MPR_OBLIQUE_SAGITTAL,,ID_MPR_DICOMSEND,,,,,,\n"
    "T=ID_MPR_SLABINPUT,,,,,,,,\n"
    "V=ID_MPR_BUILD_CPR,,,,,,,,\n"
    "W=ID_MPR_WWWLINPUT,,,,,,,,\n"
    "X=ID_AUTO_FUSION_OFFSET,,,,,,,,\n"
    "Z=ID_MPR_TINYMEASURE,,,,,,,,\n"
    "1=ID_MPR_COLORLUT_BASE_1,,ID_MPR_LAYOUT1,,,,,,\n"
    "2=ID_MPR_COLORLUT_BASE_2,,ID_MPR_LAYOUT2,,,,,,\n"
    "3=ID_MPR_COLORLUT_BASE_3,,ID_MPR_LAYOUT3,,,,,,\n"
    "4=ID_MPR_COLORLUT_BASE_4,,ID_MPR_LAYOUT4,,,,,,\n"
    "5=ID_MPR_COLORLUT_BASE_5,,ID_MPR_LAYOUT5,,,,,,\n"
    "6=ID_MPR_COLORLUT_BASE_6,,ID_MPR_LAYOUT6,,,,,,\n"
    "7=ID_MPR_COLORLUT_BASE_7,,ID_MPR_LAYOUT7,,,,,,\n"
    "8=ID_MPR_COLORLUT_BASE_8,,ID_MPR_LAYOUT8,,,,,,\n"
    "9=ID_MPR_COLORLUT_BASE_9,,ID_MPR_LAYOUT9,,,,,,\n"
    "0=ID_MPR_COLORLUT_BASE_NONE,,ID_MPR_LAYOUT10,,,,,,\n"
    "-=,,ID_MPR_SHOW_BASE,,,,,,\n"
    "^=,,ID_MPR_SHOW_FUSED,,,,,,\n"
    "\\=,,ID_MPR_SHOW_FUSION,,,,,,\n"
    "SPACE=ID_MPR_OBLIQUE_FIX,,,,,,,,\n"
    "Enter=ID_MPR_FULLSIZE,,,,,,,,\n"
    "Tab=ID_MPR_DRAGMODE_NEXT,ID_MPR_DRAGMODE_PREV,,,,,,,\n"
    "num2=,,ID_MPR_DOWN_TURN,,,,,,\n"
    "num4=,,ID_MPR_LEFT_TURN,,,,,,\n"
    "num6=,,ID_MPR_RIGHT_TURN,,,,,,\n"
    "num8=,,ID_MPR_UP_TURN,,,,,,\n"
    "Up=ID_MPR_ZOOM_OUT,ID_MPR_ZOOM_OUT_DET,ID_MPR_UP_TURN_STEP,,ID_MPR_UP_TURN_STEP_DET,,,,\n"
    "Down=ID_MPR_ZOOM_IN,ID_MPR_ZOOM_IN_DET,ID_MPR_DOWN_TURN_STEP,,ID_MPR_DOWN_TURN_STEP_DET,,,,\n"
    "Left=ID_MPR_PREV_IMAGE,,ID_MPR_LEFT_TURN_STEP,,ID_MPR_LEFT_TURN_STEP_DET,,,,\n"
    "Right=ID_MPR_NEXT_IMAGE,,ID_MPR_RIGHT_TURN_STEP,,ID_MPR_RIGHT_TURN_STEP_DET,,,,\n"
    "F1=ID_MPR_WWWL_PRESET_BASE_1,ID_MPR_WWWL_PRESET_BASE_S1,,,,,,,\n"
    "F2=ID_MPR_WWWL_PRESET_BASE_2,ID_MPR_WWWL_PRESET_BASE_S2,,,,,,,\n"
    "F3=ID_MPR_WWWL_PRESET_BASE_3,ID_MPR_WWWL_PRESET_BASE_S3,,,,,,,\n"
    "F4=ID_MPR_WWWL_PRESET_BASE_4,ID_MPR_WWWL_PRESET_BASE_S4,,ID_MPR_CLOSE,,,,,\n"
    "F5=ID_MPR_WWWL_PRESET_BASE_5,ID_MPR_WWWL_PRESET_BASE_S5,,,,,,,\n"
    "F6=ID_MPR_WWWL_PRESET_BASE_6,ID_MPR_WWWL_PRESET_BASE_S6,,,,,,,\n"
    "F7=ID_MPR_WWWL_PRESET_BASE_7,ID_MPR_WWWL_PRESET_BASE_S7,,,,,,,\n"
    "F8=ID_MPR_WWWL_PRESET_BASE_8,ID_MPR_WWWL_PRESET_BASE_S8,,,,,,,\n"
    "F12=ID_MPR_SHOW_SLICELINE,,,,,,,,\n";

} // namespace

TEST_F(KeyConfigCtrlTest, DefaultTablesSaveToTheirTextInTheKeyNameOrder)
{
    KeyConfigCtrl viewer;
    viewer.setDefaults();
    EXPECT_EQ(viewer.bindingCount(), 107u);
    EXPECT_EQ(sectionText(viewer, "KEYMAP"), kViewerDefaultsText);

    KeyConfigCtrl mpr;
    mpr.setMprDefaults();
    EXPECT_EQ(mpr.bindingCount(), 77u);
    EXPECT_EQ(sectionText(mpr, "MPRKEYMAP"), kMprDefaultsText);
}

TEST_F(KeyConfigCtrlTest, MissingSectionLoadsTheDefaultsOfTheKind)
{
    IniFileManager empty;
    KeyConfigCtrl viewer;
    viewer.load(&empty, "KEYMAP", false);
    EXPECT_EQ(sectionText(viewer, "KEYMAP"), kViewerDefaultsText);
    KeyConfigCtrl mpr;
    mpr.load(&empty, "MPRKEYMAP", true);
    EXPECT_EQ(mpr.bindingCount(), 77u);
}

TEST_F(KeyConfigCtrlTest, LoadSaveLoadGivesEqualTables)
{
    for (bool mprKind : {false, true}) {
        KeyConfigCtrl first;
        mprKind ? first.setMprDefaults() : first.setDefaults();
        first.getMap(false, false, false).setCommand('K', id("NEXT_IMAGE"), true);
        first.getMap(true, true, true).setCommand(vk::F1 + 8, id("ZOOM_IN"), false);
        IniFileManager ini;
        first.save(&ini, "KEYMAP");
        auto reread = iniOf(ini.toText());
        KeyConfigCtrl second;
        second.load(reread.get(), "KEYMAP", !mprKind);
        EXPECT_TRUE(second == first);
        EXPECT_EQ(sectionText(second, "KEYMAP"), sectionText(first, "KEYMAP"));
    }
}

TEST_F(KeyConfigCtrlTest, LoadReadsPositionsMarksAndSkipsWhatItDoesNotKnow)
{
    auto ini = iniOf("[KEYMAP]\n"
                               "X=ZOOM_IN,,,,,,,\n"
                               "K=@NEXT_IMAGE\n"
                               "Q=NO_SUCH_COMMAND,ZOOM_OUT\n"
                               "NoSuchKey=ZOOM_IN\n"
                               "P=,,,,,,,,ZOOM_IN\n"
                               "F9=,,,,,,,ZOOM_FIT\n");
    KeyConfigCtrl keys;
    keys.load(ini.get(), "KEYMAP", false);
    ASSERT_NE(keys.getMapAt(0).findCommand('X'), nullptr);
    EXPECT_EQ(keys.getMapAt(0).findCommand('X')->command, id("ZOOM_IN"));
    for (int m = 1; m < KeyConfigCtrl::kMapCount; ++m)
        EXPECT_EQ(keys.getMapAt(m).findCommand('X'), nullptr) << m;
    ASSERT_NE(keys.getMapAt(0).findCommand('K'), nullptr);
    EXPECT_TRUE(keys.getMapAt(0).findCommand('K')->global);
    EXPECT_EQ(keys.getMapAt(0).findCommand('Q'), nullptr);
    EXPECT_EQ(keys.getMapAt(1).findCommand('Q')->command, id("ZOOM_OUT"));
    EXPECT_EQ(keys.getMapAt(7).findCommand(vk::F1 + 8)->command, id("ZOOM_FIT"));
    // The ninth position is beyond the table; the defaults are not used.
    EXPECT_EQ(keys.bindingCount(), 4u);
    EXPECT_EQ(sectionText(keys, "KEYMAP"),
              "[KEYMAP]\nK=@NEXT_IMAGE,,,,,,,,\nQ=,ZOOM_OUT,,,,,,,\nX=ZOOM_IN,,,,,,,,\nF9=,,,,,,,ZOOM_FIT,\n");
}

TEST_F(KeyConfigCtrlTest, GlobalBindingsAreForTheHookOnly)
{
    KeyConfigCtrl keys;
    keys.setDefaults();
    keys.getMapAt(0).setCommand(vk::Right, id("NEXT_IMAGE"), true);
    HeldKeys none(false, false, false);
    EXPECT_EQ(keys.translateKey(nullptr, vk::Right), 0u);
    EXPECT_EQ(keys.translateHookKey(vk::Right), id("NEXT_IMAGE"));
    EXPECT_EQ(keys.translateHookKey(vk::Left), 0u);  // bound, not global
    EXPECT_EQ(keys.translateKey(nullptr, vk::Left), id("PREV_IMAGE"));
    EXPECT_EQ(keys.commandForKeyName("Right", false, false, false), 0u);
}

TEST_F(KeyConfigCtrlTest, ModifiedKeyFallsBackToThePlainKeyInAWindowOnly)
{
    KeyConfigCtrl keys;
    keys.setDefaults();
    {
        HeldKeys shift(true, false, false);
        EXPECT_EQ(keys.translateKey(nullptr, vk::Home), id("TOP_IMAGE"));
        EXPECT_EQ(keys.translateKey(nullptr, vk::Escape), id("REMOVE_STACK_OTHER"));
        EXPECT_EQ(keys.translateHookKey(vk::Home), 0u);
    }
    EXPECT_EQ(keys.commandForKeyName("Home", true, false, false), 0u);
    EXPECT_EQ(keys.commandForKeyName("Home", false, false, false), id("TOP_IMAGE"));
    EXPECT_EQ(keys.commandForKeyName("", false, false, false), 0u);
    EXPECT_EQ(keys.commandForKeyName("NoSuchKey", false, false, false), 0u);
    HeldKeys ctrlAlt(false, true, true);
    EXPECT_EQ(keys.translateKey(nullptr, 'K'), 0u);
}

TEST_F(KeyConfigCtrlTest, BuiltinKeysComeFirst)
{
    HookStub hook;
    KeyConfigCtrl::setHook(&hook);
    KeyConfigCtrl keys;
    keys.setDefaults();
    HeldKeys none(false, false, false);
    hook.builtin = -1;
    EXPECT_EQ(keys.translateKey(nullptr, vk::Right), 0u);
    hook.builtin = static_cast<int>(id("NEXT_STUDY"));
    EXPECT_EQ(keys.translateKey(nullptr, vk::Return), id("NEXT_STUDY"));
    hook.builtin = 0;
    EXPECT_EQ(keys.translateKey(nullptr, vk::Return), id("FULLDIVIDE"));
}

TEST_F(KeyConfigCtrlTest, RemoteCommandFilter)
{
    struct Case {
        const char* command;
        const char* withoutIntegration;  // null: refused
        const char* withIntegration;
    };
    const Case cases[] = {
        {"TOOL_ANNOTATION", "TOOL_MEASURE", "TOOL_ANNOTATION"},
        {"TOOL_MEASURE", "TOOL_MEASURE", "TOOL_ANNOTATION"},
        {"TOOL_MARKING", "TOOL_MARKING", "TOOL_ANNOTATION"},
        {"NEXT_IMAGE", "NEXT_IMAGE", "NEXT_IMAGE"},
        {"ZOOM_FIT", "ZOOM_FIT", "ZOOM_FIT"},
        {"AREA", nullptr, nullptr},
        {"WWWL", nullptr, nullptr},
        {"ZOOM_IN_DET", nullptr, nullptr},
        {"FIXEDTEXT_1", nullptr, nullptr},
        {"FIXEDTEXT_20", nullptr, nullptr},
        {"QUICK_ARROW3S", nullptr, nullptr},
        {"IMAGEROTATE", nullptr, nullptr},
        {"GESTURE", nullptr, nullptr},
        {"TINYMEASURE", nullptr, nullptr},
    };
    HookStub hook;
    KeyConfigCtrl keys;
    for (bool integration : {false, true}) {
        hook.integration = integration;
        KeyConfigCtrl::setHook(&hook);
        for (const Case& c : cases) {
            const char* expected = integration ? c.withIntegration : c.withoutIntegration;
            EXPECT_EQ(keys.filterRemoteCommand(id(c.command)), expected ? id(expected) : 0u)
                << c.command << " integration " << integration;
        }
        EXPECT_EQ(keys.filterRemoteCommand(34253), 0u);
        EXPECT_EQ(keys.filterRemoteCommand(34257), 0u);
    }
    // Without the hook the option reads as off.
    KeyConfigCtrl::setHook(nullptr);
    EXPECT_EQ(keys.filterRemoteCommand(id("TOOL_ANNOTATION")), id("TOOL_MEASURE"));
    EXPECT_EQ(keys.filterRemoteCommand(id("TOOL_MARKING")), id("TOOL_MARKING"));
}

TEST_F(KeyConfigCtrlTest, RemoteKeyRequestPassesTheFilter)
{
    HookStub hook;
    KeyConfigCtrl::setHook(&hook);
    KeyConfigCtrl keys;
    keys.setDefaults();
    EXPECT_EQ(keys.commandForKeyName("SPACE", false, false, false), id("TOOL_MEASURE"));
    hook.integration = true;
    EXPECT_EQ(keys.commandForKeyName("SPACE", true, false, false), id("TOOL_ANNOTATION"));
    EXPECT_EQ(keys.commandForKeyName("Z", false, false, false), 0u);  // TINYMEASURE
}

TEST_F(KeyConfigCtrlTest, ArrowNamesAreLocalizedBeforeLoading)
{
    util::initMessageTable("ja");
    KeyConfigCtrl::localizeKeyNames();
    EXPECT_EQ(KeyConfigCtrl::findKeyCode("\u2192"), vk::Right);
    EXPECT_EQ(KeyConfigCtrl::findKeyCode("Right"), 0u);
    auto ini = iniOf("[KEYMAP]\n\u2192=NEXT_IMAGE\nUp=ZOOM_OUT\n");
    KeyConfigCtrl keys;
    keys.load(ini.get(), "KEYMAP", false);
    EXPECT_EQ(keys.getMapAt(0).findCommand(vk::Right)->command, id("NEXT_IMAGE"));
    EXPECT_EQ(keys.getMapAt(0).findCommand(vk::Up), nullptr);
    EXPECT_EQ(keys.formatShortcuts(id("NEXT_IMAGE")), "\u2192");
    EXPECT_EQ(sectionText(keys, "KEYMAP"), "[KEYMAP]\n\u2192=NEXT_IMAGE,,,,,,,,\n");

    util::initMessageTable("en");
    KeyConfigCtrl::localizeKeyNames();
    EXPECT_EQ(KeyConfigCtrl::findKeyCode("Right"), vk::Right);
}

TEST_F(KeyConfigCtrlTest, AssignCopiesEveryMap)
{
    KeyConfigCtrl a;
    a.setDefaults();
    KeyConfigCtrl b;
    b.assign(a);
    EXPECT_TRUE(b == a);
    b.getMapAt(3).setCommand(vk::F1 + 3, 0, false);
    EXPECT_FALSE(b == a);
    EXPECT_NE(a.getMapAt(3).findCommand(vk::F1 + 3), nullptr);
}

namespace {

struct MenuStub : IShortcutMenu {
    struct Item {
        std::string text;
        unsigned command = 0;
        std::unique_ptr<MenuStub> sub;
    };
    std::vector<Item> items;
    int itemCount() const override { return static_cast<int>(items.size()); }
    std::string itemText(int i) const override { return items[static_cast<std::size_t>(i)].text; }
    void setItemText(int i, const std::string& t) override { items[static_cast<std::size_t>(i)].text = t; }
    unsigned itemCommand(int i) const override { return items[static_cast<std::size_t>(i)].command; }
    IShortcutMenu* subMenu(int i) override { return items[static_cast<std::size_t>(i)].sub.get(); }
};

} // namespace

TEST_F(KeyConfigCtrlTest, ShortcutTextsAndMenus)
{
    KeyConfigCtrl keys;
    keys.setDefaults();
    EXPECT_EQ(keys.formatShortcuts(id("FAST_PREV_IMAGE")), "PageUp/Shift+Left");
    EXPECT_EQ(keys.formatShortcuts(id("ZOOM_IN_DET")), "Shift+Down");
    EXPECT_EQ(keys.formatShortcuts(id("APP_EXIT")), "Alt+F4");
    EXPECT_EQ(keys.formatShortcuts(id("STACKGROUP")), "");
    keys.getMapAt(7).setCommand('K', id("STACKGROUP"), false);
    EXPECT_EQ(keys.formatShortcuts(id("STACKGROUP")), "Shift+Ctrl+Alt+K");

    MenuStub menu;
    menu.items.push_back({"Zoom in\tOld", id("ZOOM_IN"), nullptr});
    menu.items.push_back({"Group", id("STACKGROUP"), nullptr});
    menu.items.push_back({"Unbound\tstale", id("GLASS"), nullptr});
    auto sub = std::make_unique<MenuStub>();
    sub->items.push_back({"Last", id("LAST_IMAGE"), nullptr});
    menu.items.push_back({"More", 0, std::move(sub)});
    keys.appendShortcutsToMenu(menu);
    EXPECT_EQ(menu.items[0].text, "Zoom in\tDown");
    EXPECT_EQ(menu.items[1].text, "Group\tN");  // shows SET_STACKGROUP_AT
    EXPECT_EQ(menu.items[2].text, "Unbound");
    EXPECT_EQ(menu.items[3].sub->items[0].text, "Last\tEnd");
}

TEST_F(KeyConfigCtrlTest, VolumeMenusShowTheBaseCommandsShortcuts)
{
    KeyConfigCtrl keys;
    keys.setMprDefaults();
    MenuStub menu;
    menu.items.push_back({"Invert fusion", id("ID_MPR_INVERTLUT_FUSION"), nullptr});
    menu.items.push_back({"Send", 35075, nullptr});
    menu.items.push_back({"Preset S2 of kind 2", 34960 + 9, nullptr});
    menu.items.push_back({"Colour blue of kind 4", 33707, nullptr});
    menu.items.push_back({"Colour none of kind 2", 35024, nullptr});
    keys.appendMprShortcutsToMenu(menu, 2);
    EXPECT_EQ(menu.items[0].text, "Invert fusion\tR");
    EXPECT_EQ(menu.items[1].text, "Send\tCtrl+D");
    EXPECT_EQ(menu.items[2].text, "Preset S2 of kind 2\tShift+F2");
    EXPECT_EQ(menu.items[3].text, "Colour blue of kind 4");  // another kind's id
    EXPECT_EQ(menu.items[4].text, "Colour none of kind 2\t0");
}
