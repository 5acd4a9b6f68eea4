// The built-in key tables of the 2-D viewer and of the volume windows.

#include "view/base/KeyConfigCtrl.h"

#include "ui/base/CommandTable.h"
#include "view/base/VirtualKey.h"

#include <string>

namespace {

struct DefaultBinding {
    int map;
    const char* key;
    const char* command;
};

// Map 0 none, 1 Shift, 2 Ctrl, 3 Alt, 4 Shift+Ctrl.
constexpr DefaultBinding kViewerBindings[] = {
    {0, "A", "SELSAMESLICE"}, {0, "B", "TOOL_AREA"}, {0, "C", "TOOL_FRAMEMOVE"}, {0, "D", "POSITION_SYNC"},
    {0, "E", "WWWL_OPTIMIZE"}, {0, "F", "ZOOM_FIT"}, {0, "G", "ZOOM_100"}, {0, "H", "SELECT_HORZ"},
    {0, "I", "SERIES_JUMP"}, {0, "J", "ZOOM_REAL"}, {0, "L", "SELECT_VERT"}, {0, "M", "MPR"},
    {0, "N", "SET_STACKGROUP_AT"}, {0, "O", "TONECURVE"}, {0, "Q", "WWWL_RESET"}, {0, "R", "INVERSION_DIB"},
    {0, "S", "TP_SYNC"}, {0, "T", "SWITCH_SEL"}, {0, "U", "FUSION"}, {0, "V", "TOOL_GLASS"},
    {0, "W", "SET_WLEDITFOCUS"}, {0, "X", "ZOOM_SYNC"}, {0, "Y", "CHECKIMAGE"}, {0, "Z", "TINYMEASURE"},
    {0, "0", "COLORLUT_NONE"}, {0, "^", "REPORT"}, {0, "]", "RIGHTROTATE"}, {0, ":", "LEFTROTATE"},
    {0, "/", "FLIPHORIZON"}, {0, "\\", "FLIPVERT"}, {0, "BackSpace", "ROTATECLEAR"}, {0, "SPACE", "TOOL_MEASURE"},
    {0, "Enter", "FULLDIVIDE"}, {0, "Tab", "COPY_STACK"}, {0, "Esc", "REMOVE_STACK_SEL"}, {0, "Home", "TOP_IMAGE"},
    {0, "End", "LAST_IMAGE"}, {0, "PageUp", "FAST_PREV_IMAGE"}, {0, "PageDown", "FAST_NEXT_IMAGE"},
    {0, "num/", "SET_FIRST"}, {0, "num*", "SET_LAST"}, {0, "num-", "PREV_SERIES"}, {0, "num+", "NEXT_SERIES"},
    {0, "num.", "REMOVE_IMAGE"}, {0, "F11", "SHOW_REFERENCELINE"}, {0, "F12", "SHOW_OVERLAY"},
    {0, "[", "TOOL_SHUTTER"},
    {1, "A", "SELSAMESLICE_ALL"}, {1, "C", "COPYINFO"}, {1, "SPACE", "TOOL_MARKING"}, {1, "Esc", "REMOVE_STACK_OTHER"},
    {2, "A", "SELECT_ALL_IMAGE"}, {2, "C", "CLIP_IMAGE"}, {2, "D", "SEND_IMAGE"}, {2, "F", "FIND_PATIENT"},
    {2, "O", "FILEOPEN"}, {2, "S", "SAVE_IMAGE"}, {2, "W", "WWWL_EDIT"}, {2, "Y", "CHECKIMAGE_VIEW"},
    {2, "SPACE", "TOOL_ANT_TOGGLE_REMOVE"},
    {3, "F4", "APP_EXIT"},
};

constexpr DefaultBinding kMprBindings[] = {
    {0, "A", "ID_MPR_OBLIQUE_AXIAL"}, {0, "C", "ID_MPR_OBLIQUE_CORONAL"}, {0, "M", "ID_MPR_VRM"},
    {0, "Q", "ID_MPR_RESETWWWL_BASE"}, {0, "R", "ID_MPR_INVERTLUT_BASE"}, {0, "S", "ID_MPR_OBLIQUE_SAGITTAL"},
    {0, "T", "ID_MPR_SLABINPUT"}, {0, "V", "ID_MPR_BUILD_CPR"}, {0, "W", "ID_MPR_WWWLINPUT"},
    {0, "X", "ID_AUTO_FUSION_OFFSET"}, {0, "Z", "ID_MPR_TINYMEASURE"}, {0, "0", "ID_MPR_COLORLUT_BASE_NONE"},
    {0, "SPACE", "ID_MPR_OBLIQUE_FIX"}, {0, "Enter", "ID_MPR_FULLSIZE"}, {0, "Tab", "ID_MPR_DRAGMODE_NEXT"},
    {0, "F12", "ID_MPR_SHOW_SLICELINE"},
    {1, "Tab", "ID_MPR_DRAGMODE_PREV"},
    {2, "C", "ID_MPR_CLIP_IMAGE"}, {2, "D", "ID_MPR_SEND_IMAGE"}, {2, "S", "ID_MPR_DICOMSEND"},
    {2, "0", "ID_MPR_LAYOUT10"}, {2, "-", "ID_MPR_SHOW_BASE"}, {2, "^", "ID_MPR_SHOW_FUSED"},
    {2, "\\", "ID_MPR_SHOW_FUSION"}, {2, "num2", "ID_MPR_DOWN_TURN"}, {2, "num4", "ID_MPR_LEFT_TURN"},
    {2, "num6", "ID_MPR_RIGHT_TURN"}, {2, "num8", "ID_MPR_UP_TURN"},
    {3, "F4", "ID_MPR_CLOSE"},
};

// The four arrows bound per map: Up, Down, Left, Right.
struct ArrowRow {
    int map;
    const char* up;
    const char* down;
    const char* left;
    const char* right;
};

constexpr ArrowRow kViewerArrows[] = {
    {0, "ZOOM_OUT", "ZOOM_IN", "PREV_IMAGE", "NEXT_IMAGE"},
    {1, "ZOOM_OUT_DET", "ZOOM_IN_DET", "FAST_PREV_IMAGE", "FAST_NEXT_IMAGE"},
    {2, "SCROLL_UP", "SCROLL_DOWN", "SCROLL_RIGHT", "SCROLL_LEFT"},
};

constexpr ArrowRow kMprArrows[] = {
    {0, "ID_MPR_ZOOM_OUT", "ID_MPR_ZOOM_IN", "ID_MPR_PREV_IMAGE", "ID_MPR_NEXT_IMAGE"},
    {1, "ID_MPR_ZOOM_OUT_DET", "ID_MPR_ZOOM_IN_DET", nullptr, nullptr},
    {2, "ID_MPR_UP_TURN_STEP", "ID_MPR_DOWN_TURN_STEP", "ID_MPR_LEFT_TURN_STEP", "ID_MPR_RIGHT_TURN_STEP"},
    {4, "ID_MPR_UP_TURN_STEP_DET", "ID_MPR_DOWN_TURN_STEP_DET", "ID_MPR_LEFT_TURN_STEP_DET",
     "ID_MPR_RIGHT_TURN_STEP_DET"},
};

} // namespace

void KeyConfigCtrl::bind(int map, unsigned key, const char* command)
{
    if (const CommandEntry* entry = CommandTable::findByName(command))
        maps[static_cast<std::size_t>(map)].setCommand(key, entry->id, false);
}

void KeyConfigCtrl::setDefaults()
{
    for (KeyConfigMap& map : maps)
        map.clear();
    for (const DefaultBinding& b : kViewerBindings)
        bind(b.map, findKeyCode(b.key), b.command);
    for (const ArrowRow& row : kViewerArrows) {
        bind(row.map, vk::Up, row.up);
        bind(row.map, vk::Down, row.down);
        bind(row.map, vk::Left, row.left);
        bind(row.map, vk::Right, row.right);
    }
    for (unsigned i = 1; i <= 9; ++i) {
        bind(0, '0' + i, ("COLORLUT_" + std::to_string(i)).c_str());
        bind(0, vk::Numpad0 + i, ("AUTOPAGING_" + std::to_string(i)).c_str());
    }
    for (unsigned i = 1; i <= 8; ++i) {
        bind(0, vk::F1 + i - 1, ("WWWL_PRESET_" + std::to_string(i)).c_str());
        bind(1, vk::F1 + i - 1, ("WWWL_PRESET_S" + std::to_string(i)).c_str());
    }
}

void KeyConfigCtrl::setMprDefaults()
{
    for (KeyConfigMap& map : maps)
        map.clear();
    for (const DefaultBinding& b : kMprBindings)
        bind(b.map, findKeyCode(b.key), b.command);
    for (const ArrowRow& row : kMprArrows) {
        bind(row.map, vk::Up, row.up);
        bind(row.map, vk::Down, row.down);
        if (row.left)
            bind(row.map, vk::Left, row.left);
        if (row.right)
            bind(row.map, vk::Right, row.right);
    }
    for (unsigned i = 1; i <= 9; ++i) {
        bind(0, '0' + i, ("ID_MPR_COLORLUT_BASE_" + std::to_string(i)).c_str());
        bind(2, '0' + i, ("ID_MPR_LAYOUT" + std::to_string(i)).c_str());
    }
    for (unsigned i = 1; i <= 8; ++i) {
        bind(0, vk::F1 + i - 1, ("ID_MPR_WWWL_PRESET_BASE_" + std::to_string(i)).c_str());
        bind(1, vk::F1 + i - 1, ("ID_MPR_WWWL_PRESET_BASE_S" + std::to_string(i)).c_str());
    }
}
