// [MAINMENU] TYPE and [POPUP] (the ten right-click pop-up menus and their
// four switches), the key bindings of [KEYMAP], the mouse gestures of
// [GESTURE] and the 99 macros of [MACRO].

#include "settings/config/MenuToMeasureSections.h"

#include "settings/IniFile.h"
#include "settings/config/SettingText.h"
#include "ui/base/CommandTable.h"
#include "ui/base/UserPopup.h"
#include "util/TextUtil.h"

namespace MenuToMeasure {

namespace {

// The keys of the pop-up kinds 0 to 9.
const char* const kPopupKeys[UserPopup::kKindCount] = {"ITEM",   "GRIP",    "STEREO",  "MOVE",  "SCROLL",
                                                       "FUSION", "ANTTOOL", "HISTORY", "THUMB", "TONEBAR"};
constexpr int kGripKind = 1;

void loadPopups(Conf& c, SettingsIo& io)
{
    // With the stack-grip menu in delete mode over the study list an empty
    // GRIP menu stays empty (both switches load earlier, with the series menus).
    const bool gripMayStayEmpty = c.stackGrepMenuDelMode && c.useStudyList;
    for (int kind = 0; kind < UserPopup::kKindCount; ++kind) {
        auto& popup = c.userPopups[static_cast<std::size_t>(kind)];
        if (!popup)
            popup = std::make_unique<UserPopup>(kind);
        const std::string text = io.readText(Conf::kViewerIni, "POPUP", kPopupKeys[kind], std::string());
        popup->fromString(text, kind != kGripKind || !gripMayStayEmpty);
    }
}

void savePopups(Conf& c, SettingsIo& io)
{
    for (int kind = 0; kind < UserPopup::kKindCount; ++kind) {
        if (const auto& popup = c.userPopups[static_cast<std::size_t>(kind)])
            io.writeText(Conf::kViewerIni, "POPUP", kPopupKeys[kind], popup->toString());
    }
}

std::string macroKey(const char* name, int n)
{
    return std::string(name) + ":" + std::to_string(n);
}

void loadMacros(Conf& c, SettingsIo& io)
{
    for (int n = 1; n <= Conf::kMacroCount; ++n) {
        Conf::MacroEntry& macro = c.macros[static_cast<std::size_t>(n - 1)];
        macro.label = io.readText(Conf::kViewerIni, "MACRO", macroKey("LABEL", n), std::string());
        const std::string text = io.readText(Conf::kViewerIni, "MACRO", macroKey("COMMAND", n), std::string());
        macro.commands.clear();
        // Only command names count here: "-", "+" and unknown names are
        // left out, and no availability test is made.
        for (const std::string& item : util::splitString(text, ",")) {
            if (const CommandEntry* entry = CommandTable::findByName(item))
                macro.commands.push_back(entry->id);
        }
    }
}

void saveMacros(Conf& c, SettingsIo& io)
{
    for (int n = 1; n <= Conf::kMacroCount; ++n) {
        const Conf::MacroEntry& macro = c.macros[static_cast<std::size_t>(n - 1)];
        io.writeText(Conf::kViewerIni, "MACRO", macroKey("LABEL", n), macro.label);
        io.writeText(Conf::kViewerIni, "MACRO", macroKey("COMMAND", n), joinCommandNames(macro.commands, false));
    }
}

} // namespace

std::string joinCommandNames(const std::vector<int>& ids, bool separators)
{
    std::string text;
    for (int id : ids) {
        std::string name;
        if (separators && id == 0)
            name = "-";
        else if (const CommandEntry* entry = CommandTable::findById(id))
            name = entry->name;
        if (name.empty())
            continue;
        if (!text.empty())
            text += ',';
        text += name;
    }
    return text;
}

const Section& popupMenusAndMacros()
{
    static const Section s = [] {
        Section t("pop-up menus, key map and macros");
        t.add(Section::value("MAINMENU", "TYPE", &Conf::mainMenuType, std::string()))
            .add(Section::value("POPUP", "SHORTCUTKEY", &Conf::popupShortcutKey, false))
            .add(Section::value("POPUP", "USE_ANTTOOL", &Conf::popupUseAntTool, false))
            .add(Section::value("POPUP", "USE_ANT_USERSELECT", &Conf::popupUseAntUserSelect, true))
            .add(Section::value("POPUP", "USE_ANT_SAVE", &Conf::popupUseAntSave, false));
        t.loadRow("MAINMENU", "TYPE").loadHook("pop-up menus", loadPopups);
        t.saveRow("MAINMENU", "TYPE").saveHook("pop-up menus", savePopups);
        for (const char* key : {"SHORTCUTKEY", "USE_ANTTOOL", "USE_ANT_USERSELECT", "USE_ANT_SAVE"}) {
            t.loadRow("POPUP", key);
            t.saveRow("POPUP", key);
        }
        t.loadHook("key map", [](Conf& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::keyConfig); })
            .loadHook("gestures", [](Conf& c, SettingsIo&) { c.loadOwnedTable(ConfTableId::gestures); })
            .loadHook("macros", loadMacros);
        t.saveHook("key map", [](Conf& c, SettingsIo&) { c.saveOwnedTable(ConfTableId::keyConfig); })
            .saveHook("gestures", [](Conf& c, SettingsIo&) { c.saveOwnedTable(ConfTableId::gestures); })
            .saveHook("macros", saveMacros);
        return t;
    }();
    return s;
}

} // namespace MenuToMeasure
