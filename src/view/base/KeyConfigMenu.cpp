// The shortcut texts of the key table: per command, and written into menus.

#include "view/base/KeyConfigCtrl.h"

#include "ui/base/CommandTable.h"

#include <map>

namespace {

const char* const kMapPrefixes[KeyConfigCtrl::kMapCount] = {
    "", "Shift+", "Ctrl+", "Alt+", "Shift+Ctrl+", "Shift+Alt+", "Ctrl+Alt+", "Shift+Ctrl+Alt+"};

using ShownAs = std::vector<std::pair<unsigned, unsigned>>;

ShownAs namedPairs(std::initializer_list<std::pair<const char*, const char*>> names)
{
    ShownAs out;
    for (const auto& [item, shown] : names)
        out.emplace_back(CommandTable::idOf(item), CommandTable::idOf(shown));
    return out;
}

// The menu items that show the shortcuts of their keyboard twins.
const ShownAs& viewerShownAs()
{
    static const ShownAs shown = namedPairs({
        {"ACTIVEMOVE_DOWN", "ACTIVEMOVE_DOWN_KB"},
        {"ACTIVEMOVE_LEFT", "ACTIVEMOVE_LEFT_KB"},
        {"ACTIVEMOVE_RIGHT", "ACTIVEMOVE_RIGHT_KB"},
        {"ACTIVEMOVE_UP", "ACTIVEMOVE_UP_KB"},
        {"NEXT_STACK_SEL", "NEXT_STACK_SEL_KB"},
        {"PREV_STACK_SEL", "PREV_STACK_SEL_KB"},
        {"STACKGROUP", "SET_STACKGROUP_AT"},
    });
    return shown;
}

// The volume windows' menu items of one kind (1 to 4) and the commands whose
// shortcuts they show.
ShownAs mprShownAs(int kind)
{
    ShownAs out;
    const unsigned invert = CommandTable::idOf("ID_MPR_INVERTLUT_BASE");
    const unsigned reset = CommandTable::idOf("ID_MPR_RESETWWWL_BASE");
    const unsigned clip = CommandTable::idOf("ID_MPR_CLIP_IMAGE");
    const unsigned send = CommandTable::idOf("ID_MPR_SEND_IMAGE");
    for (unsigned id : {CommandTable::idOf("ID_MPR_INVERTLUT_FUSION"), 34842u, 35026u})
        out.emplace_back(id, invert);
    for (unsigned id : {CommandTable::idOf("ID_MPR_RESETWWWL_FUSION"), 34843u, 35025u})
        out.emplace_back(id, reset);
    out.emplace_back(35070u, clip);
    out.emplace_back(35074u, clip);
    out.emplace_back(35071u, send);
    out.emplace_back(35075u, send);

    std::vector<unsigned> presets;
    for (int i = 1; i <= 8; ++i)
        presets.push_back(CommandTable::idOf("ID_MPR_WWWL_PRESET_BASE_" + std::to_string(i)));
    for (int i = 1; i <= 8; ++i)
        presets.push_back(CommandTable::idOf("ID_MPR_WWWL_PRESET_BASE_S" + std::to_string(i)));
    const unsigned presetFirst[] = {0, 33843, 34960, 35027};
    if (kind >= 1 && kind <= 3) {
        for (unsigned i = 0; i < presets.size(); ++i)
            out.emplace_back(presetFirst[kind] + i, presets[i]);
    }

    const unsigned colours[13] = {33643, 33632, 33633, 33634, 33635, 33636, 33637,
                                  33638, 33639, 33640, 33644, 33642, 33641};
    std::vector<unsigned> items;
    switch (kind) {
    case 1:
        items = {33657, 33646, 33647, 33648, 33649, 33650, 33651, 33652, 33653, 33654, 33658, 33656, 33655};
        break;
    case 2:
        for (unsigned id = 35024; id >= 35012; --id)
            items.push_back(id);
        break;
    case 3:
        for (unsigned id = 35043; id <= 35054; ++id)
            items.push_back(id);
        items.push_back(35066);
        break;
    case 4:
        items = {33709, 33698, 33699, 33700, 33701, 33702, 33703, 33704, 33705, 33706, 33710, 33708, 33707};
        break;
    default:
        break;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        out.emplace_back(items[i], colours[i]);
    return out;
}

unsigned shownCommand(const ShownAs& table, unsigned command)
{
    for (const auto& [item, shown] : table) {
        if (item == command)
            return shown;
    }
    return command;
}

} // namespace

std::string KeyConfigCtrl::formatShortcuts(unsigned command) const
{
    std::string text;
    if (command == 0)
        return text;
    for (int m = 0; m < kMapCount; ++m) {
        for (const auto& [key, item] : maps[static_cast<std::size_t>(m)].entries()) {
            if (item->command != command)
                continue;
            const std::string* name = findKeyName(key);
            if (!name)
                continue;
            if (!text.empty())
                text += '/';
            text += kMapPrefixes[m];
            text += *name;
        }
    }
    return text;
}

void KeyConfigCtrl::appendShortcuts(IShortcutMenu& menu, const std::vector<std::pair<unsigned, unsigned>>& shown,
                                    bool mprTop, int kind) const
{
    for (int i = 0; i < menu.itemCount(); ++i) {
        if (IShortcutMenu* sub = menu.subMenu(i)) {
            if (mprTop)
                appendShortcutsToMenu(*sub);
            else
                appendShortcuts(*sub, shown, false, kind);
            continue;
        }
        unsigned command = menu.itemCommand(i);
        if (command == 0)
            continue;
        std::string text = menu.itemText(i);
        if (std::size_t tab = text.find('\t'); tab != std::string::npos)
            text.resize(tab);
        std::string keys = formatShortcuts(shownCommand(shown, command));
        if (!keys.empty())
            text += '\t' + keys;
        menu.setItemText(i, text);
    }
}

void KeyConfigCtrl::appendShortcutsToMenu(IShortcutMenu& menu) const
{
    appendShortcuts(menu, viewerShownAs(), false, 0);
}

void KeyConfigCtrl::appendMprShortcutsToMenu(IShortcutMenu& menu, int kind) const
{
    appendShortcuts(menu, mprShownAs(kind), true, kind);
}
