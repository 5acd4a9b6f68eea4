#include "ui/base/CommandId.h"
#include "ui/base/CommandTable.h"
#include "ui/base/UserPopup.h"

#include "settings/IniFileManager.h"
#include "util/AppContext.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// The application's answers, as a test sets them.
class TableContext : public IAppContext {
public:
    std::set<int> disabled;
    std::set<CommandOption> options;
    bool standalone = false;
    std::map<int, std::string> texts;
    std::map<int, std::string> macroNames;
    std::map<int, std::string> programLabels;

    bool isCommandDisabled(int commandId, int) override { return disabled.count(commandId) != 0; }
    bool isCommandOptionOn(CommandOption option) override { return options.count(option) != 0; }
    bool isStandaloneFlavour() override { return standalone; }
    std::string getCommandText(int id) override
    {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    std::string getMacroName(int index) override
    {
        const auto it = macroNames.find(index);
        return it == macroNames.end() ? std::string() : it->second;
    }
    bool getExternalProgramLabel(int index, std::string& label) override
    {
        const auto it = programLabels.find(index);
        if (it == programLabels.end())
            return false;
        label = it->second;
        return true;
    }
};

class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override { util::setAppContext(&context); }
    void TearDown() override
    {
        util::setAppContext(nullptr);
        util::setLanguageIndex(0);
    }

    std::vector<int> editable(int group, int kind, int position, const char* filter = "", int modifiers = 0)
    {
        std::vector<int> out;
        CommandTable::getEditableCommands(out, group, kind, position, filter, modifiers);
        return out;
    }
    std::vector<int> defaults(int kind, int position)
    {
        std::vector<int> out{1, 2, 3};  // replaced, never appended to
        CommandTable::getDefaultCommands(out, kind, position);
        return out;
    }

    TableContext context;
};

std::string placesOf(const CommandEntry& e)
{
    std::string text = "------";
    const CommandPlaces& p = e.places;
    const bool on[] = {p.popup, p.toolBar, p.key, p.macro, p.palette, p.gesture};
    for (int i = 0; i < 6; ++i)
        if (on[i])
            text[static_cast<std::size_t>(i)] = "PBKMLG"[i];
    return text;
}

bool contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST_F(CommandTableTest, LooksUpByIdAsTheLaterRecord)
{
    struct Case {
        int id;
        const char* name;
        int group;
        const char* places;
        int icon;
    };
    const Case cases[] = {
        {32863, "ANYPROGRAM_1", 58, "P-K---", -1},
        {32883, "ANYPROGRAMS", 58, "P-K---", -1},
        {33797, "ID_MPR_RESETWWWL_BASE", 56, "P-K---", -1},
        {33631, "ID_MPR_COLORLUT_BASE", 57, "P-K---", 49},
        {34398, "ID_MPR_SHOW_SLICELINE", 48, "--K---", -1},
        {32899, "ID_AUTO_FUSION_OFFSET", 54, "--K---", -1},
        {35539, "TP_PAGING_TI", 13, "PBKM-G", -1},
        {35540, "TP_PAGING_TI", 13, "PBKM-G", -1},
        {57664, "APP_ABOUT", 43, "PBK--G", 22},
        {57665, "APP_EXIT", 0, "PBK--G", 23},
        {3062, "FUSIONBAR", 32, "-B----", -1},
        {3810, "PAGINGBAR", 15, "-B----", -1},
        {5269, "RELAYOUT_STACK", 9, "PBKM-G", 426},
        {32994, "CONFIG", 0, "-BK--G", 57},
        {33004, "CONFIG_IMPORT", 0, "PBK--G", -1},
        {32766, "2PAGEVIEW", 44, "------", -1},
        {35319, "COMPUTEDDWI PRESET1", 32, "P-KM-G", -1},
        {35745, "PERFANALYS_ROIs_CLIPBOARD", 26, "--K---", 519},
        {33498, "MACROCOMMAND_99", 41, "PBK--G", 634},
        {36062, "SEARCH_THINSLICE_SELECTED_STACKS", 43, "PBKM--", 635},
    };
    for (const Case& c : cases) {
        const CommandEntry* e = CommandTable::findById(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->id, c.id);
        EXPECT_EQ(std::string(e->name), c.name) << c.id;
        EXPECT_EQ(e->group, c.group) << c.id;
        EXPECT_EQ(placesOf(*e), c.places) << c.id;
        EXPECT_EQ(e->icon, c.icon) << c.id;
    }
}

TEST_F(CommandTableTest, LooksUpByExactName)
{
    struct Case {
        const char* name;
        int id;
        int group;  // -1: not found
    };
    const Case cases[] = {
        {"MPR_RESETWWWL_BASE", 33797, 45},
        {"ID_MPR_RESETWWWL_BASE", 33797, 56},
        {"ID_SHOW_SLICELINE", 34398, 45},
        {"ID_VRM", 34839, 45},
        {"TP_PAGING_TI", 35540, 13},
        {"ANYPROGRAM_1", 32863, 58},
        {"COMPUTEDDWI PRESET1", 35319, 32},
        {"COMPUTEDDWI PRESET", 35374, 32},
        {"2PAGEVIEW", 32766, 44},
        {"APP_ABOUT", 57664, 43},
        {"FUSIONBAR", 3062, 32},
        {"PAGINGBAR", 3810, 15},
        {"RELAYOUT_STACK", 5269, 9},
        {"config", 0, -1},
        {" CONFIG", 0, -1},
        {"CONFIG ", 0, -1},
        {"", 0, -1},
        {"-", 0, -1},
        {"+", 0, -1},
        {"COMPUTEDDWI_PRESET1", 0, -1},
        {"PAGEVIEW_2", 0, -1},
        {"TP_PAGING_TI_35539", 0, -1},
    };
    for (const Case& c : cases) {
        const CommandEntry* e = CommandTable::findByName(c.name);
        if (c.group < 0) {
            EXPECT_EQ(e, nullptr) << c.name;
            EXPECT_EQ(CommandTable::idOf(c.name), 0u) << c.name;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->id, c.id) << c.name;
        EXPECT_EQ(e->group, c.group) << c.name;
        EXPECT_EQ(CommandTable::idOf(c.name), static_cast<unsigned>(c.id)) << c.name;
    }
    for (int id : {0, -1, 1, 34009, 35544, 33883, 33269, 65535})
        EXPECT_EQ(CommandTable::findById(id), nullptr) << id;
}

// The identifier form of a record's name, as the enumerators spell it.
std::string identifierOf(const CommandEntry& e)
{
    std::string name = e.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
        ++digits;
    if (digits > 0)
        name = name.substr(digits) + "_" + name.substr(0, digits);
    if (CommandTable::findByName(e.name) != &e)
        name += "_" + std::to_string(e.id);
    return name;
}

TEST_F(CommandTableTest, EveryEnumeratorNamesTheRecordOfItsId)
{
    struct Enumerated {
        int id;
        const char* enumerator;
    };
    const Enumerated withRecord[] = {
#define CMD(group, id, enumerator, ...) {id, #enumerator},
#include "ui/base/Commands.def"
#undef CMD
    };
    std::set<int> ids;
    for (const Enumerated& e : withRecord) {
        EXPECT_TRUE(ids.insert(e.id).second) << e.enumerator;
        const CommandEntry* entry = CommandTable::findById(e.id);
        ASSERT_NE(entry, nullptr) << e.enumerator;
        EXPECT_EQ(identifierOf(*entry), e.enumerator);
    }
    EXPECT_EQ(ids.size(), 1595u);
    std::set<int> tableIds;
    for (const CommandEntry& e : CommandTable::entries())
        tableIds.insert(e.id);
    EXPECT_EQ(tableIds, ids);

    const Enumerated withoutRecord[] = {
#define CMD_EXTRA(id, enumerator) {id, #enumerator},
#include "ui/base/Commands.def"
#undef CMD_EXTRA
    };
    for (const Enumerated& e : withoutRecord) {
        EXPECT_EQ(CommandTable::findById(e.id), nullptr) << e.enumerator;
        EXPECT_EQ(CommandTable::findByName(e.enumerator), nullptr) << e.enumerator;
        EXPECT_EQ(ids.count(e.id), 0u) << e.enumerator;
    }
    EXPECT_EQ(toInt(CommandId::COMPUTEDDWI_PRESET1), 35319);
    EXPECT_EQ(toInt(CommandId::PAGEVIEW_2), 32766);
    EXPECT_EQ(toInt(CommandId::ID_MPR_RESETWWWL_BASE), 33797);
    EXPECT_EQ(toInt(CommandId::TP_PAGING_TI), 35540);
    EXPECT_EQ(toInt(CommandId::TP_PAGING_TI_35539), 35539);
}

TEST_F(CommandTableTest, GroupsHoldTheirRecordsInTableOrder)
{
    ASSERT_EQ(CommandTable::entries().size(), 1650u);
    ASSERT_EQ(CommandTable::groups().size(), 60u);
    EXPECT_EQ(CommandTable::getGroupCount(), 60);
    // The groups follow one another in this order, each in one run.
    const std::vector<int> order = {0,  4,  5,  1,  2,  3,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                    40, 20, 21, 22, 23, 24, 25, 26, 59, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                                    43, 38, 39, 44, 42, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 58, 56, 57, 41};
    std::vector<int> runs;
    std::map<int, int> counts;
    for (const CommandEntry& e : CommandTable::entries()) {
        if (runs.empty() || runs.back() != e.group)
            runs.push_back(e.group);
        ++counts[e.group];
    }
    EXPECT_EQ(runs, order);
    for (const CommandGroup& g : CommandTable::groups())
        EXPECT_EQ(counts[g.number], g.count) << g.number;
    EXPECT_EQ(counts[9], 144);
    EXPECT_EQ(counts[41], 100);
    const std::pair<int, int> texts[] = {{0, 208}, {26, 35602}, {37, 3063}, {44, 0}, {45, 0}, {59, 35691}, {60, 0},
                                         {-1, 0}};
    for (const auto& [group, text] : texts)
        EXPECT_EQ(CommandTable::getGroupTextId(group), text) << group;
    // The first and the last record.
    EXPECT_EQ(CommandTable::entries().front().id, 32994);
    EXPECT_EQ(CommandTable::entries().back().id, 33498);
}

TEST_F(CommandTableTest, AppendsSeparatorsMarkersAndAvailableCommands)
{
    std::vector<int> list;
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "-"));
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "+"));
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "MACROCOMMAND_1"));
    EXPECT_FALSE(CommandTable::appendCommandByName(list, "NOT_A_COMMAND"));
    EXPECT_FALSE(CommandTable::appendCommandByName(list, "macrocommand_1"));
    EXPECT_EQ(list, (std::vector<int>{0, -1, 33400}));

    context.disabled = {33400, 0, -1};
    list.clear();
    EXPECT_FALSE(CommandTable::appendCommandByName(list, "MACROCOMMAND_1"));
    EXPECT_TRUE(CommandTable::appendCommand(list, 0));  // never disabled
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "+"));
    EXPECT_TRUE(CommandTable::appendCommandByName(list, "MACROCOMMAND_2"));
    EXPECT_EQ(list, (std::vector<int>{0, -1, 33401}));
}

TEST_F(CommandTableTest, DefaultListsLeaveOutDisabledCommandsButKeepSeparators)
{
    std::vector<int> pane = defaults(0, 0);
    ASSERT_GE(pane.size(), 5u);
    EXPECT_EQ(std::vector<int>(pane.begin(), pane.begin() + 6),
              (std::vector<int>{33042, 0, 34271, 32968, 34219, 0}));
    EXPECT_EQ(pane.back(), 32883);
    context.disabled = {34271};
    pane = defaults(0, 0);
    EXPECT_EQ(std::vector<int>(pane.begin(), pane.begin() + 5), (std::vector<int>{33042, 0, 32968, 34219, 0}));

    context.disabled = {33207, 33208, 33209, 33210, 33211};
    EXPECT_TRUE(defaults(0, 5).empty());
    context.disabled.clear();
    EXPECT_EQ(defaults(0, 5), (std::vector<int>{33207, 33208, 33209, 33210, 33211}));
    EXPECT_EQ(defaults(0, 1), (std::vector<int>{34156, 34155, 5269, 33040, 34482, 33177, 34527}));
    EXPECT_EQ(defaults(0, 12), (std::vector<int>{33827, 33828, 33829, 33830, 33831, 33832, 33833, 33834, 0, 33797,
                                                 33730}));
    EXPECT_EQ(defaults(4, 6), (std::vector<int>{33146, 0, 33145, 33149}));
    EXPECT_EQ(defaults(4, 8), (std::vector<int>{34888}));
    EXPECT_EQ(defaults(4, 9).size(), 35u);
    // The reconstruction palette keeps ids that have no record.
    EXPECT_EQ(defaults(4, 7), (std::vector<int>{33883, 33874, 33873, 33864, 0, 33865, 33876, 33866}));

    const std::pair<int, int> empty[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, 0}, {0, 13}, {4, 0},
                                         {4, 10}, {0, -1}, {7, 0}, {-1, 0}};
    for (const auto& [kind, position] : empty)
        EXPECT_TRUE(defaults(kind, position).empty()) << kind << "," << position;
}

TEST_F(CommandTableTest, EditorOffersGroupsByPlaceAndOption)
{
    using Option = IAppContext::CommandOption;
    EXPECT_TRUE(CommandTable::isCommandInGroup(0, 0, 0));
    EXPECT_FALSE(CommandTable::isCommandInGroup(0, 0, 56));
    EXPECT_FALSE(CommandTable::isCommandInGroup(0, 0, 38));  // no P flag
    EXPECT_TRUE(CommandTable::isCommandInGroup(0, 12, 56));
    EXPECT_FALSE(CommandTable::isCommandInGroup(0, 12, 57 + 1));
    EXPECT_TRUE(CommandTable::isCommandInGroup(2, 1, 58));
    EXPECT_FALSE(CommandTable::isCommandInGroup(2, 0, 58));
    EXPECT_TRUE(CommandTable::isCommandInGroup(4, 8, 27));
    EXPECT_FALSE(CommandTable::isCommandInGroup(4, 9, 27));
    EXPECT_FALSE(CommandTable::isCommandInGroup(7, 0, 0));
    EXPECT_FALSE(CommandTable::isCommandInGroup(0, 0, 60));

    // Option groups need their switches; 12, 37 and 42 also a client flavour.
    EXPECT_FALSE(CommandTable::isCommandInGroup(1, 0, 11));
    context.options = {Option::Stereo, Option::Angiography, Option::Registration, Option::RvgAnalysis,
                       Option::PerfusionAnalysis};
    EXPECT_TRUE(CommandTable::isCommandInGroup(1, 0, 11));
    EXPECT_TRUE(CommandTable::isCommandInGroup(1, 0, 12));
    EXPECT_TRUE(CommandTable::isCommandInGroup(1, 0, 37));
    EXPECT_TRUE(CommandTable::isCommandInGroup(1, 0, 42));
    EXPECT_TRUE(CommandTable::isCommandInGroup(2, 0, 26));
    context.standalone = true;
    for (int kind = 0; kind <= 6; ++kind)
        for (int position = 0; position <= 13; ++position)
            for (int group : {12, 37, 42})
                EXPECT_FALSE(CommandTable::isCommandInGroup(kind, position, group)) << kind << position << group;
    for (int group : {12, 37, 42})
        EXPECT_TRUE(editable(group, 1, 0).empty());

    EXPECT_TRUE(CommandTable::isCommandInGroup(1, 0, 35));
    context.disabled = {34176};
    EXPECT_FALSE(CommandTable::isCommandInGroup(1, 0, 35));
}

TEST_F(CommandTableTest, EditorListsFollowFlagsKeysLanguageAndFilter)
{
    // The history menu takes group-38 commands without a P flag.
    const std::vector<int> history = editable(38, 0, 7);
    EXPECT_TRUE(contains(history, 33253));
    EXPECT_TRUE(contains(history, 34167));  // no place flag at all
    EXPECT_TRUE(editable(0, 0, 7).empty());

    // Tone presets: WWWL_MINMAX only in the tone-bar menus.
    EXPECT_FALSE(contains(editable(29, 0, 0), 35568));
    EXPECT_TRUE(contains(editable(29, 0, 9), 35568));

    // Alt leaves out the drag that Alt itself would start.
    EXPECT_TRUE(contains(editable(16, 2, 0), 36049));
    EXPECT_FALSE(contains(editable(16, 2, 0, "", CommandTable::kModifierAlt), 36049));
    EXPECT_TRUE(contains(editable(16, 2, 0, "", CommandTable::kModifierCtrl), 36049));
    EXPECT_TRUE(contains(editable(49, 2, 1), 33682));
    EXPECT_FALSE(contains(editable(49, 2, 1, "", CommandTable::kModifierAlt), 33682));

    // Disabled commands are never offered.
    EXPECT_TRUE(contains(editable(0, 1, 0), 33151));
    context.disabled = {33151};
    EXPECT_FALSE(contains(editable(0, 1, 0), 33151));

    // English leaves out the two Japanese-only copy commands.
    EXPECT_TRUE(contains(editable(7, 1, 0), 35351));
    EXPECT_TRUE(contains(editable(7, 1, 0), 35352));
    util::setLanguageIndex(1);
    EXPECT_FALSE(contains(editable(7, 1, 0), 35351));
    EXPECT_FALSE(contains(editable(7, 1, 0), 35352));
    EXPECT_TRUE(contains(editable(7, 1, 0), 33037));
    util::setLanguageIndex(0);

    // A filter searches every group, by label.
    context.texts = {{34038, "Partial MIP 2\nMIP 2"}, {33624, "MPR"}, {34022, "Partial 2"}};
    context.macroNames = {{4, "my MIP macro"}};
    context.programLabels = {{0, "MIP viewer"}};
    const std::vector<int> found = editable(0, 1, 0, "MIP");
    EXPECT_EQ(found, (std::vector<int>{34038, 32863, 33404}));
    EXPECT_EQ(editable(-1, 1, 0, "mip"), std::vector<int>{});
    // Without a label an outside program shows "(none)".
    EXPECT_EQ(CommandTable::getCommandLabel(32864), util::getMessage(1864));
    EXPECT_EQ(CommandTable::getCommandLabel(33404), "my MIP macro");
}

TEST_F(CommandTableTest, NamesWithBlanksSurviveSavedListsAndMacros)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("qx_command_table_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "QXImage.ini").string();

    UserPopup popup(0);
    popup.fromString("COMPUTEDDWI PRESET1,-,COMPUTEDDWI PRESET,+,CLIP_IMAGE", false);
    ASSERT_EQ(popup.getCommands(), (std::vector<int>{35319, 0, 35374, -1, 32968}));
    {
        IniFileManager ini;
        ini.setValue("POPUP", "MENU0", popup.toString());
        ini.setValue("MACRO", "COMMAND1", "COMPUTEDDWI PRESET1,ZOOM_IN");
        ASSERT_TRUE(ini.save(path.c_str(), 1, 0));
    }
    IniFileManager reread;
    ASSERT_TRUE(reread.openFile(path.c_str(), 1));
    UserPopup back(0);
    back.fromString(reread.getValue("POPUP", "MENU0", ""), true);
    EXPECT_EQ(back.getCommands(), popup.getCommands());
    std::vector<int> macro;
    for (const std::string& item : util::splitString(reread.getValue("MACRO", "COMMAND1", ""), ","))
        CommandTable::appendCommandByName(macro, item);
    EXPECT_EQ(macro, (std::vector<int>{35319, 34888}));
    fs::remove_all(folder);
}

TEST(UserPopup, TextsBothWays)
{
    struct Case {
        const char* text;
        std::vector<int> ids;
        const char* saved;
    };
    const Case cases[] = {
        {"MACROCOMMAND_1,-,+,MACROCOMMAND_2", {33400, 0, -1, 33401}, "MACROCOMMAND_1,-,+,MACROCOMMAND_2"},
        {"-", {0}, "-"},
        {"MACROCOMMAND_1,,UNKNOWN,MACROCOMMAND_2", {33400, 33401}, "MACROCOMMAND_1,MACROCOMMAND_2"},
        {"", {}, ""},
        {"COMPUTEDDWI PRESET2, COMPUTEDDWI PRESET3", {35320}, "COMPUTEDDWI PRESET2"},
    };
    for (const Case& c : cases) {
        UserPopup popup(3);
        popup.fromString(c.text, false);
        EXPECT_EQ(popup.getCommands(), c.ids) << c.text;
        EXPECT_EQ(popup.toString(), c.saved) << c.text;
    }
    // An id without a name leaves its comma.
    UserPopup popup(0);
    popup.commands() = {33400, 12345, 0};
    EXPECT_EQ(popup.toString(), "MACROCOMMAND_1,,-");
    popup.commands() = {12345, 33400};
    EXPECT_EQ(popup.toString(), "MACROCOMMAND_1");
    // An empty list takes the kind's factory list when asked to.
    UserPopup stack(1);
    stack.fromString("", true);
    EXPECT_EQ(stack.getCommands(), (std::vector<int>{34156, 34155, 5269, 33040, 34482, 33177, 34527}));
}

} // namespace
