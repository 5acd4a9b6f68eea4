// Command availability for every condition row, in this program's flavour
// and in the others, and the fixed lists by their range ends. The lists are
// written out here once more, as the command reference gives them, so that
// a slip in the program's tables shows.
#include "app/QXAppMenuCleaner.h"
#include "app/QXImageApp.h"
#include "app/base/LoginInfo.h"
#include "image/draw/DrawUtil.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "settings/config/ConfTable.h"
#include "settings/config/QXImageConf.h"
#include "ui/CCoolMenu.h"
#include "view/base/RunZadirurOvizoCtrl.h"
#include "view/base/ViewConfTables.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AvailabilityApp : public QXImageApp {
public:
    AvailabilityApp(int standaloneFlag, int mediaViewerFlag) : QXImageApp(standaloneFlag, mediaViewerFlag) {}

    IniFileMap& common()
    {
        if (!commonIni)
            commonIni = std::make_unique<IniFileMap>();
        return static_cast<IniFileMap&>(*commonIni);
    }
    IniFileMap& startup()
    {
        if (!startupIni)
            startupIni = std::make_unique<IniFileMap>();
        return static_cast<IniFileMap&>(*startupIni);
    }
    void dropStartupIni() { startupIni.reset(); }
    void setUser(int level, std::uint32_t permissions)
    {
        getLoginInfo()->level = level;
        getLoginInfo()->permissions = permissions;
    }
    // The 3-D workstation link of the settings, with one entry or none.
    void linkWorkstation(const fs::path& folder, bool withEntry)
    {
        std::string ini = "[CALL]\nVP=/opt/ws/bin/ws\nLIST=/tmp/list.txt\n";
        if (withEntry)
            ini += "[COMMAND]\n1=Volume,VR\n";
        fs::create_directories(folder);
        std::ofstream(folder / RunZadirurOvizoCtrl::kFileName) << ini;
        auto* link = dynamic_cast<RunZadirurOvizoCtrl*>(getConf()->makeOwnedTable(ConfTableId::zadirurOvizo));
        ASSERT_NE(link, nullptr);
        link->load(folder.string() + "/");
        ASSERT_EQ(link->isEnabled(), withEntry);
    }
};

// Every condition that depends on the setting passes: the user may do
// everything, options are on, the MPR compare bar is not shown.
void makePermissive(AvailabilityApp& app, const fs::path& folder)
{
    app.setUser(3, 0xFFFFFFFFu);
    app.betaMode = false;
    app.manualUrl = "manual/index.html";
    app.historyUrl = "history/index.html";
    app.mprCompareBarShown = false;
    app.mprBarOption = true;
    app.getConf()->antToolIntegration = false;
    app.getConf()->monitorRowCol = POINT{2, 1};
    app.autoSaveState = std::make_unique<IniFileManager>();
    app.common().setBool("OPTION", "SNAPSHOT_MENU", true);
    app.common().setBool("OPTION", "PUBLEVEL_MENU", true);
    app.startup().setBool("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", true);
    app.userLoginOption = true;
    app.linkWorkstation(folder, true);
}

using ListRange = std::pair<int, int>;

// "a to b, c, ..." as the command reference writes a list.
std::vector<ListRange> parseList(const std::string& text)
{
    std::vector<ListRange> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const std::size_t to = item.find(" to ");
        if (to == std::string::npos)
            out.emplace_back(std::stoi(item), std::stoi(item));
        else
            out.emplace_back(std::stoi(item.substr(0, to)), std::stoi(item.substr(to + 4)));
    }
    return out;
}

const char* const kListP = "35602 to 35745, 35748, 35779 to 35789, 35801";
const char* const kListM =
    "32767 to 32774, 32798, 32799, 32924, 32925, 32936 to 32939, 32965, 32991, 33074 to 33081, 33085, 33097 to "
    "33099, 33178, 33179, 33186 to 33196, 33200, 33202 to 33211, 33213, 33214, 33216 to 33218, 33223 to 33225, "
    "33292, 33293, 33362, 33365 to 33367, 33372, 33398, 33551 to 33553, 33558, 33600 to 33602, 33604, 33606, "
    "33608, 33617 to 33620, 33624, 33910, 33935, 33936, 34022 to 34027, 34030 to 34043, 34046, 34077 to 34079, "
    "34084, 34142 to 34146, 34152, 34217, 34262, 34263, 34265, 34267, 34268, 34288, 34309, 34316, 34317, 34319, "
    "34323 to 34325, 34422, 34428 to 34430, 34440 to 34444, 34446, 34453, 34454, 34478, 34479, 34482, 34524, "
    "34525, 34541, 34744, 34886, 34887, 34894, 35175, 35179, 35184, 35319 to 35324, 35374, 35424 to 35427, 35430, "
    "35432, 35541, 35542, 35874, 35997 to 36044";
const char* const kListW =
    "32778, 32780, 32894 to 32896, 32898, 32928, 32930 to 32932, 32962, 32963, 32986, 32988, 32990, 32993 to "
    "32995, 32999 to 33001, 33003 to 33006, 33008, 33010 to 33015, 33018 to 33025, 33027, 33054, 33065, 33066, "
    "33068, 33070, 33103, 33109 to 33119, 33121, 33123 to 33132, 33134, 33135, 33146, 33147, 33151, 33153, 33197, "
    "33199, 33201, 33228, 33246, 33254 to 33259, 33294 to 33296, 33298, 33500, 33502, 33610, 33641, 33642, 33644, "
    "33890, 33940, 33941, 33963, 34006, 34087, 34089, 34130, 34133, 34134, 34137 to 34140, 34165, 34167 to 34169, "
    "34219 to 34232, 34235 to 34240, 34243 to 34248, 34271 to 34273, 34275 to 34277, 34320, 34353, 34354, 34362, "
    "34400 to 34403, 34519, 34526, 34538, 34544, 34581 to 34588, 34608, 34609, 34616, 34618, 34619, 34639 to "
    "34641, 34661 to 34663, 34665 to 34667, 34687 to 34692, 34695, 34697, 34722 to 34724, 34727 to 34729, 34731, "
    "34733, 34736, 34738 to 34743, 34750, 34751, 34761, 34766, 34774, 34790, 34825, 34901, 34902, 34907, 34908, "
    "34914, 34931, 34935, 34939, 35087 to 35090, 35092 to 35095, 35097 to 35100, 35211, 35212, 35214, 35239, "
    "35240, 35261, 35267, 35278, 35279, 35281, 35312, 35313, 35315, 35316, 35318, 35367, 35419 to 35423, 35475 to "
    "35483, 35515, 35539, 35540, 35548, 35549, 35573 to 35575, 35600, 35601, 35884, 35886, 35934, 36058";

std::size_t countIds(const std::vector<ListRange>& list)
{
    std::size_t n = 0;
    for (const auto& [first, last] : list)
        n += static_cast<std::size_t>(last - first + 1);
    return n;
}

bool inList(const std::vector<ListRange>& list, int id)
{
    for (const auto& [first, last] : list)
        if (id >= first && id <= last)
            return true;
    return false;
}

const std::vector<int> kStandaloneOnly{33503, 33659, 34260, 34539, 34540, 34827};
const std::vector<int> kCompareBarOnly{33737, 33740};
const std::vector<int> kSingleBarOnly{32926, 33678, 33732, 34839, 35259};
const std::vector<int> kMonitorCommands{33307, 34421};
const std::vector<int> kClipCommands{32968, 32969, 32971, 32972, 32973, 35082, 35084, 35085, 35086};
const std::vector<int> kSeparateToolCommands{34747, 34755, 34757};
const std::vector<int> kBetaBars{34329, 34357, 34366, 34385, 34395, 34408, 34415};
const std::vector<int> kBars{33247, 34328, 34343, 34345, 34346, 34347, 34349, 34351, 34352, 34356, 34363,
                             34383, 34384, 34387, 34396, 34397, 34406, 34410, 34418, 34420, 34767};
const std::vector<int> kToolBarSets{33394, 33395, 33396, 34233};
const std::vector<int> kBetaHidden{34360, 35265};
const std::vector<int> kBetaOnly{34310, 34311, 34312, 34313};
const std::vector<int> kPubLevels{35268, 35269, 35270, 35271, 35272, 35273};
const std::vector<int> kSimilarSeries{35375, 35376, 35377, 35378, 35379, 35380, 35385, 35386};

std::vector<int> zadirurOvizoCommands()
{
    std::vector<int> ids;
    for (int id = 34176; id <= 34216; ++id)
        ids.push_back(id);
    return ids;
}

// Every id that a condition row names.
std::set<int> conditionIds()
{
    std::set<int> ids{33072, 33071, 33105, 33243, 33676, 34483, 34484, 34876, 34746, 34009, 35855, 36052};
    for (const auto* list : {&kStandaloneOnly, &kCompareBarOnly, &kSingleBarOnly, &kMonitorCommands, &kClipCommands,
                             &kSeparateToolCommands, &kBetaBars, &kBars, &kToolBarSets, &kBetaHidden, &kBetaOnly,
                             &kPubLevels, &kSimilarSeries})
        ids.insert(list->begin(), list->end());
    for (int id : zadirurOvizoCommands())
        ids.insert(id);
    return ids;
}

struct RowCase {
    const char* what;
    int standalone;
    int mediaViewer;
    std::vector<int> ids;
    std::function<void(AvailabilityApp&)> change;  // after makePermissive
    bool disabled;
};

class CommandAvailabilityTest : public TempDirTest {};

} // namespace

TEST_F(CommandAvailabilityTest, EveryConditionRowInEveryFlavour)
{
    const auto none = [](AvailabilityApp&) {};
    const std::vector<RowCase> cases = {
        {"empty manual URL", 1, 1, {33072}, [](AvailabilityApp& a) { a.manualUrl.clear(); }, true},
        {"manual URL of a missing file", 1, 1, {33072}, [](AvailabilityApp& a) { a.manualUrl = "no/such.html"; },
         false},
        {"empty history URL", 1, 1, {33071}, [](AvailabilityApp& a) { a.historyUrl.clear(); }, true},
        {"history URL", 1, 1, {33071}, none, false},
        {"study edit, standalone", 1, 1, {33105}, none, true},
        {"study edit without 0x100", 0, 1, {33105}, [](AvailabilityApp& a) { a.setUser(3, ~0x100u); }, true},
        {"study edit with 0x100 only", 0, 1, {33105}, [](AvailabilityApp& a) { a.setUser(3, 0x100u); }, false},
        {"standalone only", 1, 1, kStandaloneOnly, none, true},
        {"standalone only, media viewer 2", 1, 2, kStandaloneOnly, none, true},
        {"standalone only, server flavour", 0, 1, kStandaloneOnly, none, false},
        {"compare bar not shown", 1, 1, kCompareBarOnly, none, true},
        {"compare bar shown", 1, 1, kCompareBarOnly, [](AvailabilityApp& a) { a.mprCompareBarShown = true; }, false},
        {"single bar commands, compare bar shown", 1, 1, kSingleBarOnly,
         [](AvailabilityApp& a) { a.mprCompareBarShown = true; }, true},
        {"single bar commands", 1, 1, kSingleBarOnly, none, false},
        {"offset drag, compare bar shown", 1, 1, {33676}, [](AvailabilityApp& a) { a.mprCompareBarShown = true; },
         true},
        {"offset drag without the bar option", 1, 1, {33676}, [](AvailabilityApp& a) { a.mprBarOption = false; },
         true},
        {"offset drag", 1, 1, {33676}, none, false},
        {"monitors, media viewer 2", 1, 2, kMonitorCommands, none, true},
        {"monitors, one by one", 1, 1, kMonitorCommands,
         [](AvailabilityApp& a) { a.getConf()->monitorRowCol = POINT{1, 1}; }, true},
        {"monitors, two rows", 1, 1, kMonitorCommands,
         [](AvailabilityApp& a) { a.getConf()->monitorRowCol = POINT{1, 2}; }, false},
        {"monitors, two columns", 1, 1, kMonitorCommands, none, false},
        {"stack info, standalone", 1, 1, {34483, 34484}, none, true},
        {"stack info without 0x40", 0, 1, {34483, 34484}, [](AvailabilityApp& a) { a.setUser(3, ~0x40u); }, true},
        {"stack info with 0x40", 0, 1, {34483, 34484}, [](AvailabilityApp& a) { a.setUser(3, 0x40u); }, false},
        {"window preset, standalone", 1, 1, {34876}, none, true},
        {"window preset without 0x10", 0, 1, {34876}, [](AvailabilityApp& a) { a.setUser(3, ~0x10u); }, true},
        {"window preset with 0x10", 0, 1, {34876}, [](AvailabilityApp& a) { a.setUser(3, 0x10u); }, false},
        {"copy without 0x1", 1, 1, kClipCommands, [](AvailabilityApp& a) { a.setUser(3, 0); }, true},
        {"copy for everyone", 1, 1, kClipCommands,
         [](AvailabilityApp& a) {
             a.setUser(3, 0);
             a.common().setBool("OPTION", "EVERYONE_CAN_BE_CLIP", true);
         },
         false},
        {"copy with 0x1 only", 1, 1, kClipCommands, [](AvailabilityApp& a) { a.setUser(3, 0x1u); }, false},
        {"one annotation tool, separate tools", 1, 1, {34746}, none, true},
        {"one annotation tool", 1, 1, {34746}, [](AvailabilityApp& a) { a.getConf()->antToolIntegration = true; },
         false},
        {"separate tools, integrated", 1, 1, kSeparateToolCommands,
         [](AvailabilityApp& a) { a.getConf()->antToolIntegration = true; }, true},
        {"separate tools", 1, 1, kSeparateToolCommands, none, false},
        {"workstation link", 1, 1, zadirurOvizoCommands(), none, false},
        {"workstation link without entries", 1, 1, zadirurOvizoCommands(),
         [this](AvailabilityApp& a) { a.linkWorkstation(tmp / "nolink", false); }, true},
        {"beta bars, media viewer 2", 1, 2, kBetaBars, none, true},
        {"beta bars in beta mode", 1, 1, kBetaBars, [](AvailabilityApp& a) { a.betaMode = true; }, true},
        {"beta bars without 0x20000", 1, 1, kBetaBars, [](AvailabilityApp& a) { a.setUser(3, ~0x20000u); }, true},
        {"beta bars", 1, 1, kBetaBars, none, false},
        {"bars, media viewer 2", 1, 2, kBars, none, false},
        {"bars in beta mode", 1, 1, kBars, [](AvailabilityApp& a) { a.betaMode = true; }, true},
        {"bars without 0x20000", 1, 1, kBars, [](AvailabilityApp& a) { a.setUser(3, ~0x20000u); }, true},
        {"bar sets in beta mode", 1, 1, kToolBarSets, [](AvailabilityApp& a) { a.betaMode = true; }, true},
        {"bar sets, level 3", 1, 1, kToolBarSets, none, false},
        {"bar sets, level 4", 1, 1, kToolBarSets, [](AvailabilityApp& a) { a.setUser(4, 0x20000u); }, false},
        {"bar sets, level 5", 1, 1, kToolBarSets, [](AvailabilityApp& a) { a.setUser(5, 0x20000u); }, false},
        {"bar sets, level 2", 1, 1, kToolBarSets, [](AvailabilityApp& a) { a.setUser(2, 0xFFFFFFFFu); }, true},
        {"bar sets, level 1", 1, 1, kToolBarSets, [](AvailabilityApp& a) { a.setUser(1, 0xFFFFFFFFu); }, true},
        {"bar sets, level 6", 1, 1, kToolBarSets, [](AvailabilityApp& a) { a.setUser(6, 0xFFFFFFFFu); }, true},
        {"bar sets without 0x20000", 1, 1, kToolBarSets, [](AvailabilityApp& a) { a.setUser(3, ~0x20000u); },
         true},
        {"history palette in beta mode", 1, 1, kBetaHidden, [](AvailabilityApp& a) { a.betaMode = true; }, true},
        {"history palette", 1, 1, kBetaHidden, none, false},
        {"beta commands in beta mode", 1, 1, kBetaOnly, [](AvailabilityApp& a) { a.betaMode = true; }, false},
        {"beta commands", 1, 1, kBetaOnly, none, true},
        {"auto-saved state", 1, 1, {34009}, none, false},
        {"no auto-saved state", 1, 1, {34009}, [](AvailabilityApp& a) { a.autoSaveState.reset(); }, true},
        {"snapshot", 1, 1, {35855}, none, false},
        {"snapshot switched off", 1, 1, {35855},
         [](AvailabilityApp& a) { a.common().setBool("OPTION", "SNAPSHOT_MENU", false); }, true},
        {"publication levels", 1, 1, kPubLevels, none, false},
        {"publication levels switched off", 1, 1, kPubLevels,
         [](AvailabilityApp& a) { a.common().removeSection("OPTION", false); }, true},
        {"similar series", 0, 1, kSimilarSeries, none, true},
        {"user switch", 1, 1, {36052}, none, false},
        {"user switch without user login", 1, 1, {36052}, [](AvailabilityApp& a) { a.userLoginOption = false; },
         true},
    };
    for (const RowCase& c : cases) {
        AvailabilityApp app(c.standalone, c.mediaViewer);
        makePermissive(app, tmp / "link");
        c.change(app);
        for (int id : c.ids)
            EXPECT_EQ(app.isCommandDisabled(id, 0), c.disabled) << c.what << ": " << id;
    }
}

TEST_F(CommandAvailabilityTest, SmoothGraphsFollowTheDrawingStart)
{
    const bool wasStarted = DrawUtil::isGdiplusStarted();
    AvailabilityApp app(1, 1);
    DrawUtil::startupGdiplus(true);
    EXPECT_FALSE(app.isCommandDisabled(33243, 0));
    DrawUtil::shutdownGdiplus();
    EXPECT_TRUE(app.isCommandDisabled(33243, 0));
    if (wasStarted)
        DrawUtil::startupGdiplus(true);
}

TEST_F(CommandAvailabilityTest, ListsByTheirRangeEnds)
{
    const std::vector<ListRange> p = parseList(kListP);
    const std::vector<ListRange> m = parseList(kListM);
    const std::vector<ListRange> w = parseList(kListW);
    ASSERT_EQ(countIds(p), 157u);
    ASSERT_EQ(countIds(m), 222u);
    ASSERT_EQ(countIds(w), 274u);
    const std::set<int> conditioned = conditionIds();
    const auto outsideEveryList = [&](int id) {
        return !inList(p, id) && !inList(m, id) && !inList(w, id) && !conditioned.count(id);
    };

    AvailabilityApp open(0, 1);
    makePermissive(open, tmp / "open");
    AvailabilityApp noPerfusion(0, 1);
    makePermissive(noPerfusion, tmp / "noPerfusion");
    noPerfusion.startup().setBool("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", false);
    AvailabilityApp kind2(0, 2);
    makePermissive(kind2, tmp / "kind2");

    struct ListCase {
        const char* name;
        const std::vector<ListRange>* list;
        AvailabilityApp* offApp;  // where the list's commands are unavailable
    };
    for (const ListCase& c : {ListCase{"P", &p, &noPerfusion}, ListCase{"M", &m, &kind2}, ListCase{"W", &w, &open}}) {
        for (const auto& [first, last] : *c.list) {
            for (int id : {first, last}) {
                EXPECT_TRUE(c.offApp->isCommandDisabled(id, 0)) << c.name << " " << id;
                if (c.list != &w) {
                    EXPECT_FALSE(open.isCommandDisabled(id, 0)) << c.name << " " << id;
                }
            }
            for (int id : {first - 1, last + 1}) {
                if (!outsideEveryList(id))
                    continue;
                for (AvailabilityApp* app : {&open, &noPerfusion, &kind2})
                    EXPECT_FALSE(app->isCommandDisabled(id, 0)) << c.name << " outside " << id;
            }
        }
    }
    // Without a start-up ini perfusion analysis is off.
    noPerfusion.dropStartupIni();
    EXPECT_TRUE(noPerfusion.isCommandDisabled(35602, 0));
    // Every id of the lists in every flavour, against the lists as written.
    AvailabilityApp thisBuild(1, 1);
    makePermissive(thisBuild, tmp / "thisBuild");
    AvailabilityApp kind2Standalone(1, 2);
    makePermissive(kind2Standalone, tmp / "kind2Standalone");
    for (int id = 32700; id <= 36100; ++id) {
        if (conditioned.count(id))
            continue;
        EXPECT_EQ(thisBuild.isCommandDisabled(id, 0), inList(w, id)) << id;
        EXPECT_EQ(kind2Standalone.isCommandDisabled(id, 0), inList(w, id) || inList(m, id)) << id;
        EXPECT_EQ(noPerfusion.isCommandDisabled(id, 0), inList(w, id) || inList(p, id)) << id;
    }
    EXPECT_FALSE(open.isCommandDisabled(1, 0));
    EXPECT_FALSE(thisBuild.isCommandDisabled(1, 0));
}

TEST_F(CommandAvailabilityTest, ThisBuildOffersTheMediaViewerCommandsButNotTheServerOnes)
{
    AvailabilityApp app(1, 1);
    makePermissive(app, tmp / "link");
    for (int id : {32767, 33186, 34030, 35997, 36044})
        EXPECT_FALSE(app.isCommandDisabled(id, 0)) << id;
    for (int id : {33503, 33659, 34260, 34539, 34540, 34827, 33105, 34483, 34484, 34876})
        EXPECT_TRUE(app.isCommandDisabled(id, 0)) << id;
}

TEST_F(CommandAvailabilityTest, OpenFileIsGoneFromEveryMenuInEveryFlavour)
{
    for (const auto& [standaloneFlag, mediaViewerFlag] : {std::pair{1, 1}, {0, 1}, {0, 2}, {1, 2}}) {
        AvailabilityApp app(standaloneFlag, mediaViewerFlag);
        makePermissive(app, tmp / "link");
        EXPECT_TRUE(app.isCommandDisabled(33151, 0));
        QMenu menu;
        QMenu* sub = menu.addMenu("file");
        for (int id : {1, 33151, 34310})
            CCoolMenu::setCommandId(sub->addAction(QString::number(id)), id);
        CCoolMenu::setCommandId(menu.addAction("open"), 33151);
        CCoolMenu::setCommandId(menu.addAction("manual"), 33072);
        QXAppMenuCleaner::removeOptionMenu(app, &menu, 0);
        std::vector<int> left;
        for (QAction* a : menu.actions())
            if (!a->menu())
                left.push_back(CCoolMenu::commandIdOf(a));
        for (QAction* a : sub->actions())
            left.push_back(CCoolMenu::commandIdOf(a));
        EXPECT_EQ(left, (std::vector<int>{33072, 1})) << standaloneFlag << mediaViewerFlag;
    }
}

TEST_F(CommandAvailabilityTest, CommonOptionsCountAtTheNextCall)
{
    AvailabilityApp app(1, 1);
    makePermissive(app, tmp / "link");
    app.setUser(3, 0);
    EXPECT_TRUE(app.isCommandDisabled(32968, 0));
    app.common().setBool("OPTION", "EVERYONE_CAN_BE_CLIP", true);
    EXPECT_FALSE(app.isCommandDisabled(32968, 0));
    app.common().setBool("OPTION", "PUBLEVEL_MENU", false);
    EXPECT_TRUE(app.isCommandDisabled(35270, 0));
}
