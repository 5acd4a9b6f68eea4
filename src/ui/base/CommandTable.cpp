#include "ui/base/CommandTable.h"

#include <map>
#include <string_view>

namespace {

constexpr int kMacroGroup = 41;
constexpr int kProgramGroup = 58;

// Commands that the key bindings, the mouse gestures and the pane's tools
// name, by id.
struct NamedCommand {
    int id;
    const char* name;
};

constexpr NamedCommand kNamedCommands[] = {
        {32767, "ACTIVEMOVE_DOWN"},
        {32768, "ACTIVEMOVE_DOWN_KB"},
        {32769, "ACTIVEMOVE_LEFT"},
        {32770, "ACTIVEMOVE_LEFT_KB"},
        {32771, "ACTIVEMOVE_RIGHT"},
        {32772, "ACTIVEMOVE_RIGHT_KB"},
        {32773, "ACTIVEMOVE_UP"},
        {32774, "ACTIVEMOVE_UP_KB"},
        {32782, "ANNOTATION_COPY"},
        {32783, "ANNOTATION_CUT"},
        {32784, "ANNOTATION_DEL"},
        {32785, "ANNOTATION_DEL_ALL"},
        {32786, "ANNOTATION_DEL_SERIES"},
        {32789, "ANNOTATION_PASTE"},
        {32792, "ANNOTATION_SELECTALL"},
        {32793, "ANNOTATION_SERIESPASTE"},
        {32885, "AREA"},
        {32899, "ID_AUTO_FUSION_OFFSET"},
        {32902, "AUTOPAGING_1"},
        {32903, "AUTOPAGING_2"},
        {32904, "AUTOPAGING_3"},
        {32905, "AUTOPAGING_4"},
        {32906, "AUTOPAGING_5"},
        {32907, "AUTOPAGING_6"},
        {32908, "AUTOPAGING_7"},
        {32909, "AUTOPAGING_8"},
        {32910, "AUTOPAGING_9"},
        {32926, "ID_MPR_BUILD_CPR"},
        {32938, "CHECKIMAGE"},
        {32939, "CHECKIMAGE_VIEW"},
        {32968, "CLIP_IMAGE"},
        {32977, "COLORLUT_1"},
        {32978, "COLORLUT_2"},
        {32979, "COLORLUT_3"},
        {32980, "COLORLUT_4"},
        {32981, "COLORLUT_5"},
        {32982, "COLORLUT_6"},
        {32983, "COLORLUT_7"},
        {32984, "COLORLUT_8"},
        {32985, "COLORLUT_9"},
        {32989, "COLORLUT_NONE"},
        {33040, "COPY_STACK"},
        {33047, "COPYINFO"},
        {33054, "DEL_VORLA"},
        {33073, "DISPMEASURE"},
        {33086, "DRAG_AUTOPAGING"},
        {33143, "FAST_NEXT_IMAGE"},
        {33144, "FAST_PREV_IMAGE"},
        {33151, "FILEOPEN"},
        {33153, "FIND_PATIENT"},
        {33154, "FIXEDTEXT_1"},
        {33155, "FIXEDTEXT_2"},
        {33156, "FIXEDTEXT_3"},
        {33157, "FIXEDTEXT_4"},
        {33158, "FIXEDTEXT_5"},
        {33159, "FIXEDTEXT_6"},
        {33160, "FIXEDTEXT_7"},
        {33161, "FIXEDTEXT_8"},
        {33162, "FIXEDTEXT_9"},
        {33163, "FIXEDTEXT_10"},
        {33164, "FIXEDTEXT_11"},
        {33165, "FIXEDTEXT_12"},
        {33166, "FIXEDTEXT_13"},
        {33167, "FIXEDTEXT_14"},
        {33168, "FIXEDTEXT_15"},
        {33169, "FIXEDTEXT_16"},
        {33170, "FIXEDTEXT_17"},
        {33171, "FIXEDTEXT_18"},
        {33172, "FIXEDTEXT_19"},
        {33173, "FIXEDTEXT_20"},
        {33174, "FLIPHORIZON"},
        {33175, "FLIPVERT"},
        {33176, "FRAMEMOVE"},
        {33177, "FULLDIVIDE"},
        {33179, "FUSION"},
        {33212, "FUSIONRATE"},
        {33230, "GLASS"},
        {33305, "INVERSION_DIB"},
        {33316, "LAST_IMAGE"},
        {33360, "TOOL_AREA"},
        {33363, "TOOL_FRAMEMOVE"},
        {33375, "LEFTRIGHT"},
        {33378, "LEFTROTATE"},
        {33550, "TOOL_GLASS"},
        {33623, "MOVELINE"},
        {33624, "MPR"},
        {33630, "ID_MPR_CLOSE"},
        {33632, "ID_MPR_COLORLUT_BASE_1"},
        {33633, "ID_MPR_COLORLUT_BASE_2"},
        {33634, "ID_MPR_COLORLUT_BASE_3"},
        {33635, "ID_MPR_COLORLUT_BASE_4"},
        {33636, "ID_MPR_COLORLUT_BASE_5"},
        {33637, "ID_MPR_COLORLUT_BASE_6"},
        {33638, "ID_MPR_COLORLUT_BASE_7"},
        {33639, "ID_MPR_COLORLUT_BASE_8"},
        {33640, "ID_MPR_COLORLUT_BASE_9"},
        {33641, "ID_MPR_COLORLUT_BASE_BLUE"},
        {33642, "ID_MPR_COLORLUT_BASE_GREEN"},
        {33643, "ID_MPR_COLORLUT_BASE_NONE"},
        {33644, "ID_MPR_COLORLUT_BASE_RED"},
        {33667, "ID_MPR_DOWN_TURN"},
        {33689, "ID_MPR_FULLSIZE"},
        {33730, "ID_MPR_INVERTLUT_BASE"},
        {33731, "ID_MPR_INVERTLUT_FUSION"},
        {33741, "ID_MPR_LAYOUT1"},
        {33742, "ID_MPR_LAYOUT2"},
        {33743, "ID_MPR_LAYOUT3"},
        {33744, "ID_MPR_LAYOUT4"},
        {33745, "ID_MPR_LAYOUT5"},
        {33746, "ID_MPR_LEFT_TURN"},
        {33758, "ID_MPR_OBLIQUE_AXIAL"},
        {33759, "ID_MPR_OBLIQUE_CORONAL"},
        {33760, "ID_MPR_OBLIQUE_FIX"},
        {33761, "ID_MPR_OBLIQUE_SAGITTAL"},
        {33797, "ID_MPR_RESETWWWL_BASE"},
        {33798, "ID_MPR_RESETWWWL_FUSION"},
        {33799, "ID_MPR_RIGHT_TURN"},
        {33804, "ID_MPR_SHOW_BASE"},
        {33805, "ID_MPR_SHOW_FUSED"},
        {33806, "ID_MPR_SHOW_FUSION"},
        {33809, "ID_MPR_UP_TURN"},
        {33827, "ID_MPR_WWWL_PRESET_BASE_1"},
        {33828, "ID_MPR_WWWL_PRESET_BASE_2"},
        {33829, "ID_MPR_WWWL_PRESET_BASE_3"},
        {33830, "ID_MPR_WWWL_PRESET_BASE_4"},
        {33831, "ID_MPR_WWWL_PRESET_BASE_5"},
        {33832, "ID_MPR_WWWL_PRESET_BASE_6"},
        {33833, "ID_MPR_WWWL_PRESET_BASE_7"},
        {33834, "ID_MPR_WWWL_PRESET_BASE_8"},
        {33835, "ID_MPR_WWWL_PRESET_BASE_S1"},
        {33836, "ID_MPR_WWWL_PRESET_BASE_S2"},
        {33837, "ID_MPR_WWWL_PRESET_BASE_S3"},
        {33838, "ID_MPR_WWWL_PRESET_BASE_S4"},
        {33839, "ID_MPR_WWWL_PRESET_BASE_S5"},
        {33840, "ID_MPR_WWWL_PRESET_BASE_S6"},
        {33841, "ID_MPR_WWWL_PRESET_BASE_S7"},
        {33842, "ID_MPR_WWWL_PRESET_BASE_S8"},
        {33862, "ID_MPR_ZOOM_IN"},
        {33863, "ID_MPR_ZOOM_OUT"},
        {33903, "NEXT_IMAGE"},
        {33904, "NEXT_SERIES"},
        {33906, "NEXT_STACK_SEL"},
        {33907, "NEXT_STACK_SEL_KB"},
        {33908, "NEXT_STUDY"},
        {34008, "POSITION_SYNC"},
        {34055, "PREV_IMAGE"},
        {34056, "PREV_SERIES"},
        {34058, "PREV_STACK_SEL"},
        {34059, "PREV_STACK_SEL_KB"},
        {34060, "PREV_STUDY"},
        {34064, "QUICK_ARROW1"},
        {34065, "QUICK_ARROW1S"},
        {34066, "QUICK_ARROW2"},
        {34067, "QUICK_ARROW2S"},
        {34068, "QUICK_ARROW3"},
        {34069, "QUICK_ARROW3S"},
        {34070, "QUICK_ARROW4"},
        {34071, "QUICK_ARROW4S"},
        {34152, "REMOVE_IMAGE"},
        {34154, "REMOVE_STACK_OTHER"},
        {34155, "REMOVE_STACK_SEL"},
        {34165, "REPORT"},
        {34171, "RIGHTROTATE"},
        {34172, "ROTATE"},
        {34173, "ROTATECLEAR"},
        {34219, "SAVE_IMAGE"},
        {34251, "SCROLL"},
        {34252, "SCROLL_DOWN"},
        {34254, "SCROLL_LEFT"},
        {34255, "SCROLL_RIGHT"},
        {34256, "SCROLL_UP"},
        {34261, "SELECT_ALL_IMAGE"},
        {34262, "SELECT_HORZ"},
        {34265, "SELECT_VERT"},
        {34267, "SELSAMESLICE"},
        {34268, "SELSAMESLICE_ALL"},
        {34271, "SEND_IMAGE"},
        {34288, "SERIES_JUMP"},
        {34316, "SET_FIRST"},
        {34317, "SET_LAST"},
        {34319, "SET_STACKGROUP_AT"},
        {34321, "SET_WLEDITFOCUS"},
        {34368, "SHOW_OVERLAY"},
        {34388, "SHOW_REFERENCELINE"},
        {34398, "ID_MPR_SHOW_SLICELINE"},
        {34482, "STACKGROUP"},
        {34541, "SWITCH_SEL"},
        {34737, "TINYMEASURE"},
        {34744, "TONECURVE"},
        {34746, "TOOL_ANNOTATION"},
        {34748, "TOOL_ANT_TOGGLE_REMOVE"},
        {34755, "TOOL_MARKING"},
        {34757, "TOOL_MEASURE"},
        {34768, "TOP_IMAGE"},
        {34773, "TP_SYNC"},
        {34839, "ID_MPR_VRM"},
        {34851, "WRAPWINDOW"},
        {34854, "WWWL"},
        {34855, "WWWL_EDIT"},
        {34857, "WWWL_OPTIMIZE"},
        {34859, "WWWL_PRESET_1"},
        {34860, "WWWL_PRESET_2"},
        {34861, "WWWL_PRESET_3"},
        {34862, "WWWL_PRESET_4"},
        {34863, "WWWL_PRESET_5"},
        {34864, "WWWL_PRESET_6"},
        {34865, "WWWL_PRESET_7"},
        {34866, "WWWL_PRESET_8"},
        {34867, "WWWL_PRESET_S1"},
        {34868, "WWWL_PRESET_S2"},
        {34869, "WWWL_PRESET_S3"},
        {34870, "WWWL_PRESET_S4"},
        {34871, "WWWL_PRESET_S5"},
        {34872, "WWWL_PRESET_S6"},
        {34873, "WWWL_PRESET_S7"},
        {34874, "WWWL_PRESET_S8"},
        {34875, "WWWL_RESET"},
        {34880, "ZOOM"},
        {34882, "ZOOM_100"},
        {34885, "ZOOM_FIT"},
        {34888, "ZOOM_IN"},
        {34889, "ZOOM_IN_DET"},
        {34891, "ZOOM_OUT"},
        {34892, "ZOOM_OUT_DET"},
        {34894, "ZOOM_REAL"},
        {34895, "ZOOM_SYNC"},
        {34930, "GESTURE"},
        {35082, "ID_MPR_CLIP_IMAGE"},
        {35083, "ID_MPR_SEND_IMAGE"},
        {35214, "ID_MPR_DICOMSEND"},
        {35252, "ID_MPR_LAYOUT6"},
        {35253, "ID_MPR_LAYOUT7"},
        {35254, "ID_MPR_LAYOUT8"},
        {35255, "ID_MPR_LAYOUT9"},
        {35262, "ID_MPR_LAYOUT10"},
        {35428, "CROSSSECTIONMOVE"},
        {35616, "PERFANALYS_ROI_SELECTALL"},
        {35633, "PERFANALYS_ROI_COPY"},
        {35634, "PERFANALYS_ROI_CUT"},
        {35635, "PERFANALYS_ROI_PASTE"},
        {35636, "PERFANALYS_ROI_SERIESPASTE"},
        {35638, "PERFANALYS_ROI_DEL"},
        {35639, "PERFANALYS_ROI_DEL_ALL"},
        {35640, "PERFANALYS_ROI_DEL_SERIES"},
        {35862, "TOOL_SHUTTER"},
        {35900, "ID_MPR_WWWLINPUT"},
        {35901, "ID_MPR_SLABINPUT"},
        {35902, "ID_MPR_TINYMEASURE"},
        {35903, "ID_MPR_DRAGMODE_NEXT"},
        {35904, "ID_MPR_DRAGMODE_PREV"},
        {35905, "ID_MPR_LEFT_TURN_STEP"},
        {35906, "ID_MPR_RIGHT_TURN_STEP"},
        {35907, "ID_MPR_UP_TURN_STEP"},
        {35908, "ID_MPR_DOWN_TURN_STEP"},
        {35909, "ID_MPR_LEFT_TURN_STEP_DET"},
        {35910, "ID_MPR_RIGHT_TURN_STEP_DET"},
        {35911, "ID_MPR_UP_TURN_STEP_DET"},
        {35912, "ID_MPR_DOWN_TURN_STEP_DET"},
        {35914, "ID_MPR_PREV_IMAGE"},
        {35915, "ID_MPR_NEXT_IMAGE"},
        {35932, "ID_MPR_ZOOM_OUT_DET"},
        {35933, "ID_MPR_ZOOM_IN_DET"},
        {36049, "DRAG_OBLIQUE_DEGREE"},
        {36053, "IMAGEROTATE"},
        {57665, "APP_EXIT"},
};

std::vector<CommandEntry> buildCommandEntries()
{
    std::vector<CommandEntry> table;
    for (const NamedCommand& c : kNamedCommands)
        table.push_back({0, c.id, c.name, -1});
    table.push_back({kMacroGroup, 33399, "MACROCOMMAND", 140});
    for (int n = 1; n <= 99; ++n)
        table.push_back({kMacroGroup, 33399 + n, "MACROCOMMAND_" + std::to_string(n), n <= 20 ? 140 + n : 535 + n});
    table.push_back({kProgramGroup, 32883, "ANYPROGRAMS", -1});
    for (int n = 1; n <= 20; ++n)
        table.push_back({kProgramGroup, 32862 + n, "ANYPROGRAM_" + std::to_string(n), -1});
    return table;
}

struct CommandIndexes {
    std::map<int, const CommandEntry*> byId;
    std::map<std::string, const CommandEntry*, std::less<>> byName;
};

const CommandIndexes& commandIndexes()
{
    static const CommandIndexes indexes = [] {
        CommandIndexes made;
        for (const CommandEntry& e : CommandTable::entries()) {
            made.byId[e.id] = &e;  // a later record replaces an earlier one
            made.byName[e.name] = &e;
        }
        return made;
    }();
    return indexes;
}

CommandTable::DisabledTest& disabledTest()
{
    static CommandTable::DisabledTest test;
    return test;
}

} // namespace

const std::vector<CommandEntry>& CommandTable::entries()
{
    static const std::vector<CommandEntry> table = buildCommandEntries();
    return table;
}

const CommandEntry* CommandTable::findById(int id)
{
    const auto& byId = commandIndexes().byId;
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const CommandEntry* CommandTable::findByName(std::string_view name)
{
    const auto& byName = commandIndexes().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

unsigned CommandTable::idOf(std::string_view name)
{
    const CommandEntry* entry = findByName(name);
    return entry ? static_cast<unsigned>(entry->id) : 0u;
}

bool CommandTable::appendCommand(std::vector<int>& list, int id)
{
    if (id != 0 && id != -1 && disabledTest() && disabledTest()(id))
        return false;
    list.push_back(id);
    return true;
}

bool CommandTable::appendCommandByName(std::vector<int>& list, const std::string& text)
{
    if (text == "-")
        return appendCommand(list, 0);
    if (text == "+")
        return appendCommand(list, -1);
    const CommandEntry* entry = findByName(text);
    return entry && appendCommand(list, entry->id);
}

void CommandTable::getDefaultCommands(std::vector<int>& out, int /*group*/, int /*kind*/)
{
    out.clear();
}

void CommandTable::setDisabledTest(DisabledTest test)
{
    disabledTest() = std::move(test);
}
