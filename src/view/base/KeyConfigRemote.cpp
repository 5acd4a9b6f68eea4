// The commands that a key-press request of another program may run.

#include "view/base/KeyConfigCtrl.h"

#include "ui/base/CommandTable.h"

#include <set>
#include <string>

namespace {

// Mouse-tool switches and drag commands make no sense from another program.
const std::set<unsigned>& refusedRemoteCommands()
{
    static const std::set<unsigned> refused = [] {
        std::set<unsigned> ids{34253, 34257};
        const char* names[] = {
            "AREA", "DISPMEASURE", "LEFTRIGHT", "DRAG_AUTOPAGING", "FRAMEMOVE", "FUSIONRATE", "GLASS", "MOVELINE",
            "ROTATE", "SCROLL", "TINYMEASURE", "WRAPWINDOW", "WWWL", "ZOOM", "ZOOM_IN", "ZOOM_IN_DET", "ZOOM_OUT",
            "ZOOM_OUT_DET", "GESTURE", "CROSSSECTIONMOVE", "DRAG_OBLIQUE_DEGREE", "IMAGEROTATE"};
        for (const char* name : names)
            ids.insert(CommandTable::idOf(name));
        for (int i = 1; i <= 20; ++i)
            ids.insert(CommandTable::idOf("FIXEDTEXT_" + std::to_string(i)));
        for (int i = 1; i <= 4; ++i) {
            ids.insert(CommandTable::idOf("QUICK_ARROW" + std::to_string(i)));
            ids.insert(CommandTable::idOf("QUICK_ARROW" + std::to_string(i) + "S"));
        }
        ids.erase(0);
        return ids;
    }();
    return refused;
}

} // namespace

unsigned KeyConfigCtrl::filterRemoteCommand(unsigned command)
{
    static const unsigned annotation = CommandTable::idOf("TOOL_ANNOTATION");
    static const unsigned measure = CommandTable::idOf("TOOL_MEASURE");
    static const unsigned marking = CommandTable::idOf("TOOL_MARKING");
    const bool integrated = getHook() && getHook()->antToolIntegration();
    if (command == annotation)
        return integrated ? annotation : measure;
    if (integrated && (command == marking || command == measure))
        return annotation;
    return refusedRemoteCommands().count(command) ? 0 : command;
}
