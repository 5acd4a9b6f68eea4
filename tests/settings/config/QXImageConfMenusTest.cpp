// The pop-up menus, the key map, gestures and macros, and the preset lists
// of the viewer settings.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "settings/config/ConfTable.h"
#include "ui/base/CommandTable.h"
#include "ui/base/UserPopup.h"
#include "util/AppContext.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

namespace mtm {
namespace {

const char* const kPopupKeys[] = {"ITEM",   "GRIP",    "STEREO",  "MOVE",  "SCROLL",
                                  "FUSION", "ANTTOOL", "HISTORY", "THUMB", "TONEBAR"};

std::vector<int> defaultsOf(int group, int kind)
{
    std::vector<int> ids;
    CommandTable::getDefaultCommands(ids, group, kind);
    return ids;
}

const std::vector<int>& popupOf(const QXImageConf& conf, int kind)
{
    return conf.userPopups[static_cast<std::size_t>(kind)]->getCommands();
}

TEST(QXImageConfPopups, DefaultsAndNonDefaultValues)
{
    const std::vector<KeyCase> cases = {
        {"MAINMENU", "TYPE", "classic", [](C c) { return c.mainMenuType; }, ""},
        {"POPUP", "SHORTCUTKEY", "true", [](C c) { return boolText(c.popupShortcutKey); }, "false"},
        {"POPUP", "USE_ANTTOOL", "true", [](C c) { return boolText(c.popupUseAntTool); }, "false"},
        {"POPUP", "USE_ANT_USERSELECT", "false", [](C c) { return boolText(c.popupUseAntUserSelect); }, "true"},
        {"POPUP", "USE_ANT_SAVE", "true", [](C c) { return boolText(c.popupUseAntSave); }, "false"},
    };
    checkCases(cases);

    // Every pop-up of an empty ini holds its kind's default commands.
    QXImageConf conf;
    loadText(conf, "");
    for (int kind = 0; kind < UserPopup::kKindCount; ++kind)
        EXPECT_EQ(popupOf(conf, kind), defaultsOf(0, kind)) << kPopupKeys[kind];
    // Each key names its own kind.
    for (int kind = 0; kind < UserPopup::kKindCount; ++kind) {
        QXImageConf one;
        loadText(one, std::string("[POPUP]\n") + kPopupKeys[kind] + "=ZOOM_IN,-,+,CLIP_IMAGE\n");
        EXPECT_EQ(popupOf(one, kind), (std::vector<int>{34888, 0, -1, 32968})) << kPopupKeys[kind];
    }
}

TEST(QXImageConfPopups, ListEdgeCases)
{
    struct Case {
        const char* text;
        std::vector<int> ids;
        const char* saved;
    };
    const std::vector<int> itemDefaults = defaultsOf(0, 0);
    const Case cases[] = {
        {"-", {0}, "-"},
        {"NOT_A_COMMAND,ALSO_NOT", itemDefaults, nullptr},
        {"ZOOM_IN,,NOPE,CLIP_IMAGE", {34888, 32968}, "ZOOM_IN,CLIP_IMAGE"},
        {"", itemDefaults, nullptr},
    };
    for (const Case& c : cases) {
        QXImageConf conf;
        loadText(conf, std::string("[POPUP]\nITEM=") + c.text + "\n");
        EXPECT_EQ(popupOf(conf, 0), c.ids) << c.text;
        if (c.saved) {
            EXPECT_EQ(valueOf(*saveFresh(conf), "POPUP", "ITEM"), c.saved) << c.text;
        }
    }
    // ITEM missing: the defaults, and the save writes their names.
    QXImageConf conf;
    loadText(conf, "");
    UserPopup expected(0);
    expected.commands() = itemDefaults;
    EXPECT_EQ(valueOf(*saveFresh(conf), "POPUP", "ITEM"), expected.toString());
    // An id without a command name leaves its comma behind.
    conf.userPopups[0]->commands() = {34888, 999999, 0, -1};
    EXPECT_EQ(valueOf(*saveFresh(conf), "POPUP", "ITEM"), "ZOOM_IN,,-,+");
}

// The application's availability answer: ZOOM_IN may not run.
class ZoomInDisabled : public IAppContext {
public:
    bool isCommandDisabled(int commandId, int) override { return commandId == 34888; }
};

TEST(QXImageConfPopups, UnavailableCommandsAreLeftOut)
{
    ZoomInDisabled context;
    util::setAppContext(&context);
    QXImageConf conf;
    loadText(conf, "[POPUP]\nMOVE=ZOOM_IN,CLIP_IMAGE\n[MACRO]\nCOMMAND:1=ZOOM_IN\n");
    util::setAppContext(nullptr);
    EXPECT_EQ(popupOf(conf, 3), (std::vector<int>{32968}));
    // Macros make no availability test.
    EXPECT_EQ(conf.macros[0].commands, (std::vector<int>{34888}));
}

TEST(QXImageConfPopups, GripStaysEmptyOnlyWithBothListMenuSwitches)
{
    const struct {
        const char* delMode;
        const char* studyList;
        bool staysEmpty;
    } cases[] = {{"true", "true", true}, {"true", "false", false}, {"false", "true", false}, {nullptr, nullptr, false}};
    for (const auto& c : cases) {
        std::string text = "[STUDY_SERIES_LISTMENU]\n";
        if (c.delMode)
            text += std::string("STACKGREP_MENU_DELMODE=") + c.delMode + "\nUSE_STUDY_LIST=" + c.studyList + "\n";
        QXImageConf conf;
        loadText(conf, text + "[POPUP]\nGRIP=NOPE\n");
        if (c.staysEmpty) {
            EXPECT_TRUE(popupOf(conf, 1).empty());
            EXPECT_EQ(valueOf(*saveFresh(conf), "POPUP", "GRIP"), "");
        } else {
            EXPECT_EQ(popupOf(conf, 1), defaultsOf(0, 1));
        }
        // The other kinds fall back whatever the switches.
        EXPECT_EQ(popupOf(conf, 0), defaultsOf(0, 0));
    }
}

// The main menu, then the pop-up menus in the order of their kinds and
// the pop-up switches.
KeyOrder popupSaveOrder()
{
    KeyOrder order = {{"MAINMENU", "TYPE"}};
    for (const char* key : kPopupKeys)
        order.emplace_back("POPUP", key);
    for (const char* key : {"SHORTCUTKEY", "USE_ANTTOOL", "USE_ANT_USERSELECT", "USE_ANT_SAVE"})
        order.emplace_back("POPUP", key);
    return order;
}

// The label and the commands of each of the 99 macros.
KeyOrder macroSaveOrder()
{
    return numberedKeys("MACRO", {"LABEL:", "COMMAND:"}, 1, 99);
}

TEST(QXImageConfPopups, TheSaveWritesTheMenusInTheirOrder)
{
    QXImageConf conf;
    loadText(conf, "[POPUP]\nTONEBAR=ZOOM_IN\nITEM=CLIP_IMAGE\n[MAINMENU]\nTYPE=x\n");
    SequenceIni* ini = saveFresh(conf);
    checkWrittenInOrder(*ini, popupSaveOrder());
    EXPECT_EQ(keysOf(*ini, "MAINMENU").size() + keysOf(*ini, "POPUP").size(), popupSaveOrder().size());
    EXPECT_EQ(valueOf(*ini, "POPUP", "TONEBAR"), "ZOOM_IN");
    EXPECT_EQ(valueOf(*ini, "POPUP", "USE_ANT_USERSELECT"), "true");
}

TEST(QXImageConfMacros, LabelsAndCommandsOfAllNinetyNine)
{
    QXImageConf conf;
    loadText(conf, "[MACRO]\nLABEL:1=First\nCOMMAND:1=CLIP_IMAGE\nCOMMAND:5=ZOOM_IN,-,CLIP_IMAGE\n"
                   "COMMAND:7=+,NOPE\nLABEL:99=Last\nLABEL:100=Beyond\n");
    EXPECT_EQ(conf.macros[0].label, "First");
    EXPECT_EQ(conf.macros[0].commands, (std::vector<int>{32968}));
    EXPECT_EQ(conf.macros[4].commands, (std::vector<int>{34888, 32968}));
    EXPECT_TRUE(conf.macros[6].commands.empty());
    EXPECT_EQ(conf.macros[98].label, "Last");
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "MACRO", "COMMAND:5"), "ZOOM_IN,CLIP_IMAGE");
    EXPECT_EQ(valueOf(*ini, "MACRO", "COMMAND:7"), "");
    EXPECT_FALSE(ini->hasKey("MACRO", "LABEL:100"));

    // No [MACRO]: 99 empty macros, all written.
    QXImageConf empty;
    loadText(empty, "");
    for (int n = 1; n <= 99; ++n) {
        EXPECT_TRUE(empty.macros[static_cast<std::size_t>(n - 1)].label.empty());
        EXPECT_TRUE(empty.macros[static_cast<std::size_t>(n - 1)].commands.empty());
    }
    SequenceIni* saved = saveFresh(empty);
    checkWrittenInOrder(*saved, macroSaveOrder());
    EXPECT_EQ(keysOf(*saved, "MACRO").size(), macroSaveOrder().size());
    EXPECT_EQ(valueOf(*saved, "MACRO", "LABEL:99"), "");
    EXPECT_EQ(valueOf(*saved, "MACRO", "COMMAND:99"), "");
}

// A table of the settings that records its loads and saves.
class CountingTable : public ConfTable {
public:
    void loadTable(const ConfTableContext& context) override
    {
        ++loads;
        seen = context.viewerIni ? context.viewerIni->getValue(section, "K", "") : "";
    }
    void saveTable(IniFile& viewerIni) const override { viewerIni.setValue(section, "K", seen + "+saved"); }
    std::string section;
    std::string seen;
    int loads = 0;
};

TEST(QXImageConfMacros, KeyMapAndGesturesKeepTheirObjectsAcrossReloads)
{
    auto factory = [](const char* section) {
        return [section] {
            auto t = std::make_unique<CountingTable>();
            t->section = section;
            return std::unique_ptr<ConfTable>(std::move(t));
        };
    };
    ConfTableFactories::Scope keys(ConfTableId::keyConfig, factory("KEYMAP"));
    ConfTableFactories::Scope gestures(ConfTableId::gestures, factory("GESTURE"));
    QXImageConf conf;
    loadText(conf, "[KEYMAP]\nK=a\n[GESTURE]\nK=b\n");
    auto* keyTable = conf.getOwnedTable<CountingTable>(ConfTableId::keyConfig);
    auto* gestureTable = conf.getOwnedTable<CountingTable>(ConfTableId::gestures);
    ASSERT_NE(keyTable, nullptr);
    ASSERT_NE(gestureTable, nullptr);
    const UserPopup* popup = conf.userPopups[0].get();
    loadText(conf, "[KEYMAP]\nK=c\n");
    EXPECT_EQ(conf.getOwnedTable<CountingTable>(ConfTableId::keyConfig), keyTable);
    EXPECT_EQ(conf.getOwnedTable<CountingTable>(ConfTableId::gestures), gestureTable);
    EXPECT_EQ(conf.userPopups[0].get(), popup);
    EXPECT_EQ(keyTable->loads, 2);
    EXPECT_EQ(keyTable->seen, "c");
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "KEYMAP", "K"), "c+saved");
    EXPECT_EQ(valueOf(*ini, "GESTURE", "K"), "+saved");
}

std::string userZoomTypeName(int type)
{
    static const char* const names[] = {"mag", "fit", "real", "width", "height", "in"};
    return type >= 0 && type < 6 ? names[type] : "?";
}

std::vector<KeyCase> presetCases()
{
    std::vector<KeyCase> cases;
    for (int n = 1; n <= 3; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const std::string s = std::to_string(n);
        cases.push_back({"USERZOOM", "TITLE:" + s, "Zoom " + s, [i](C c) { return c.userZoomPresets[i].title; },
                         "User specified magnification (" + s + ")"});
        cases.push_back({"USERZOOM", "TYPE:" + s, "height",
                         [i](C c) { return userZoomTypeName(c.userZoomPresets[i].type); }, "mag"});
        cases.push_back({"USERZOOM", "RATE:" + s, "250", [i](C c) { return std::to_string(c.userZoomPresets[i].rate); },
                         "100"});
    }
    for (int n = 1; n <= 10; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const std::string s = std::to_string(n);
        cases.push_back({"MPR_PRESET", "MPR_PRESET_TYPE:" + s, "3",
                         [i](C c) { return std::to_string(c.mprSlabPresets[i].type); }, "0"});
        cases.push_back({"MPR_PRESET", "MPR_PRESET_SLAB:" + s, "2.5",
                         [i](C c) { return realText(c.mprSlabPresets[i].slab); }, "0"});
    }
    for (int n = 1; n <= 6; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const std::string s = std::to_string(n);
        cases.push_back({"CDWI_PRESET", "CDWI_PRESET_BVALUE:" + s, "800",
                         [i](C c) { return std::to_string(c.cdwiPresets[i].bValue); }, std::to_string(500 * n)});
        cases.push_back({"CDWI_PRESET", "CDWI_PRESET_THRESHOLD:" + s, "0.25",
                         [i](C c) { return realText(c.cdwiPresets[i].threshold); }, "0.4"});
        cases.push_back({"CDWI_PRESET", "CDWI_PRESET_WW:" + s, "3.5",
                         [i](C c) { return realText(c.cdwiPresets[i].windowWidth); }, "1"});
        cases.push_back({"CDWI_PRESET", "CDWI_PRESET_WL:" + s, "-2",
                         [i](C c) { return realText(c.cdwiPresets[i].windowLevel); }, "1"});
        cases.push_back({"CDWI_PRESET", "CDWI_PRESET_NAME:" + s, "b high",
                         [i](C c) { return c.cdwiPresets[i].name; }, std::to_string(500 * n)});
    }
    for (int n = 1; n <= 5; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const std::string s = std::to_string(n);
        cases.push_back({"DISPLAY_PLACE_PREST", "DISPLAY_PLACE_PREST_RAITOX:" + s, "3",
                         [i](C c) { return std::to_string(c.displayPlacePresets[i].ratioX); }, "1"});
        cases.push_back({"DISPLAY_PLACE_PREST", "DISPLAY_PLACE_PREST_RAITOY:" + s, "-4",
                         [i](C c) { return std::to_string(c.displayPlacePresets[i].ratioY); }, "1"});
        cases.push_back({"DISPLAY_PLACE_PREST", "DISPLAY_PLACE_PREST_NAME:" + s, "left half",
                         [i](C c) { return c.displayPlacePresets[i].name; }, ""});
    }
    return cases;
}

// The preset keys in the order of their cases, those of the user zoom
// table or those of the others.
KeyOrder presetSaveOrder(bool userZoom)
{
    return caseOrder(presetCases(),
                     [userZoom](const KeyCase& c) { return (std::string(c.section) == "USERZOOM") == userZoom; });
}

TEST(QXImageConfPresets, DefaultsAndNonDefaultValues)
{
    util::initMessageTable("en");
    checkCases(presetCases());
}

TEST(QXImageConfPresets, TheSaveWritesEveryEntryInItsOrder)
{
    util::initMessageTable("en");
    QXImageConf conf;
    loadText(conf, "");
    IniFileManager* ini = checkCaseOrder(conf, presetCases());
    // Defaults are written too, doubles as "%g".
    EXPECT_EQ(valueOf(*ini, "CDWI_PRESET", "CDWI_PRESET_THRESHOLD:6"), "0.4");
    EXPECT_EQ(valueOf(*ini, "CDWI_PRESET", "CDWI_PRESET_NAME:6"), "3000");
    EXPECT_EQ(valueOf(*ini, "USERZOOM", "TYPE:3"), "mag");
    // The user zoom table follows the macros, the other tables come later.
    std::vector<std::string> sections;
    ini->getSectionNames(sections, "");
    auto pos = [&](const std::string& name) { return std::find(sections.begin(), sections.end(), name); };
    EXPECT_EQ(pos("USERZOOM"), pos("MACRO") + 1);
    EXPECT_LT(pos("SENDIMAGE"), pos("MPR_PRESET"));
}

TEST(QXImageConfPresets, EdgeCases)
{
    util::initMessageTable("en");
    QXImageConf conf;
    loadText(conf, "[MPR_PRESET]\nMPR_PRESET_TYPE:4=7\nMPR_PRESET_TYPE:5=-1\n"
                   "[CDWI_PRESET]\nCDWI_PRESET_BVALUE:2=800\n[USERZOOM]\nTYPE:1=Fit\nTYPE:2=in\n");
    EXPECT_EQ(conf.mprSlabPresets[3].type, 0);
    EXPECT_EQ(conf.mprSlabPresets[4].type, 0);
    EXPECT_EQ(conf.cdwiPresets[1].bValue, 800);
    EXPECT_EQ(conf.cdwiPresets[1].name, "1000");
    EXPECT_EQ(conf.userZoomPresets[0].type, 0);
    EXPECT_EQ(conf.userZoomPresets[1].type, 5);
    conf.userZoomPresets[2].type = 9;
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "MPR_PRESET", "MPR_PRESET_TYPE:4"), "0");
    EXPECT_EQ(valueOf(*ini, "USERZOOM", "TYPE:1"), "mag");
    EXPECT_EQ(valueOf(*ini, "USERZOOM", "TYPE:3"), "");

    // The title's default is the localized text taken at start-up.
    util::initMessageTable("ja");
    QXImageConf ja;
    ja.loadLocalizedDefaults();
    util::initMessageTable("en");
    loadText(ja, "[USERZOOM]\nTITLE:1=Mine\n");
    EXPECT_EQ(ja.userZoomPresets[0].title, "Mine");
    EXPECT_EQ(ja.userZoomPresets[1].title, "ユーザー指定倍率(2)");
}

// Every key of the pop-up, macro and preset sections at a non-default value.
std::string menusFixture()
{
    std::string text = "[MAINMENU]\nTYPE=classic\n[POPUP]\n";
    for (const char* key : kPopupKeys)
        text += std::string(key) + "=ZOOM_IN,-,+,CLIP_IMAGE\n";
    text += "SHORTCUTKEY=true\nUSE_ANTTOOL=true\nUSE_ANT_USERSELECT=false\nUSE_ANT_SAVE=true\n[MACRO]\n";
    for (int n = 1; n <= 99; ++n)
        text += "LABEL:" + std::to_string(n) + "=Macro " + std::to_string(n) + "\nCOMMAND:" + std::to_string(n) +
                "=ZOOM_IN,CLIP_IMAGE\n";
    return text + fixtureOf(presetCases());
}

TEST(QXImageConfMenusFile, LoadAndSaveReachAFixedPoint)
{
    util::initMessageTable("en");
    checkFixedPoint("");
    checkFixedPoint(menusFixture());
}

TEST(QXImageConfMenusFile, EveryKeyReadIsWritten)
{
    util::initMessageTable("en");
    checkKeyAudit(menusFixture(),
                  {"MAINMENU", "POPUP", "MACRO", "USERZOOM", "MPR_PRESET", "CDWI_PRESET", "DISPLAY_PLACE_PREST"}, {});
    checkKeyAudit("", {"MAINMENU", "POPUP", "MACRO", "USERZOOM", "MPR_PRESET", "CDWI_PRESET", "DISPLAY_PLACE_PREST"},
                  {});
}

} // namespace

std::string menusStretchFixture()
{
    return menusFixture();
}

KeyOrder menusSaveOrder()
{
    return joinOrders({popupSaveOrder(), macroSaveOrder(), presetSaveOrder(true)});
}

KeyOrder mprPresetSaveOrder()
{
    return presetSaveOrder(false);
}

} // namespace mtm
