// Questions that combine several settings: the monitor grid, the inset
// rectangle, macro labels, selection areas, the display-measure size, the
// per-modality tiny-measure targets, the decimal digits and the saved
// profile files.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsIo.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <filesystem>

namespace {

// ".ini" in any case, as the folder listing of the saved profiles matches it.
bool hasIniExtension(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return ext == ".ini";
}

} // namespace

void QXImageConf::getMonitorGrid(MonitorGrid& out) const
{
    out = MonitorGrid{};
    if (layoutSingleMonitor) {
        out.panelColumns = panelColumns;
        out.panelRows = panelRows;
        return;
    }
    out.gridRows = monitorRowCol.x;
    out.panelRows = panelRows;
    if (!layoutJoinMonitor) {
        out.gridColumns = monitorRowCol.y * monitorSplit;
        out.monitorSplit = monitorSplit;
        out.panelColumns = panelColumns;
    }
}

RECT QXImageConf::getSubImageRect(int cx, int cy) const
{
    const RECT& r = subImageRect;
    switch (sendImageSubWindow) {
    case 2:
        return r;
    case 3:
        return RECT{cx - r.right, r.top, cx - r.left, r.bottom};
    case 4:
        return RECT{r.left, cy - r.bottom, r.right, cy - r.top};
    case 5:
        return RECT{cx - r.right, cy - r.bottom, cx - r.left, cy - r.top};
    default:
        return RECT{};
    }
}

std::string QXImageConf::getMacroLabel(int index) const
{
    if (index < 0 || index >= kMacroCount)
        return {};
    const std::string& label = macros[static_cast<std::size_t>(index)].label;
    if (!label.empty())
        return label;
    std::string text = util::getMessage(msg::Command_2391);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(index + 1));
    return text;
}

bool QXImageConf::hasMacroCommands(int index) const
{
    return index >= 0 && index < kMacroCount && !macros[static_cast<std::size_t>(index)].commands.empty();
}

int QXImageConf::getSelAreaCount() const
{
    switch (selAreaMode) {
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        return 1;
    }
}

double QXImageConf::getDispMeasureSize() const
{
    const int last = static_cast<int>(dispMeasureSizes.size()) - 1;
    return dispMeasureSizes[static_cast<std::size_t>(std::clamp(dispMeasureIndex, 0, last))];
}

void QXImageConf::stepDispMeasureIndex(int step)
{
    // The index as loaded (also outside the sizes) plus the step, brought
    // into the sizes by whole turns.
    const std::int64_t count = static_cast<std::int64_t>(dispMeasureSizes.size());
    std::int64_t next = (static_cast<std::int64_t>(dispMeasureIndex) + step) % count;
    dispMeasureIndex = static_cast<std::int32_t>(next < 0 ? next + count : next);
}

void QXImageConf::loadTinyMeasureTargets(IniFile* ini)
{
    tinyMeasureTargets.clear();
    SettingsIo io(ini);
    const std::string list = io.readText(0, "TINYMEASURE", "MODALITY", "");
    if (list.empty())
        return;
    for (const std::string& modality : util::splitString(list, ",")) {
        if (modality.empty())
            continue;
        const std::string section = "TINYMEASURE:" + modality;
        TinyMeasureTarget& t = tinyMeasureTargets[modality];
        t.density = io.readBool(0, section, "TARGET:DENSITY", true);
        t.position = io.readBool(0, section, "TARGET:POSITION", false);
    }
}

bool QXImageConf::isTinyMeasureDensity(const std::string& modality) const
{
    auto it = tinyMeasureTargets.find(modality);
    return it != tinyMeasureTargets.end() ? it->second.density : tinyMeasureDensity;
}

bool QXImageConf::isTinyMeasurePosition(const std::string& modality) const
{
    auto it = tinyMeasureTargets.find(modality);
    return it != tinyMeasureTargets.end() ? it->second.position : tinyMeasurePosition;
}

void QXImageConf::setRoundDigits(int digits)
{
    roundDigits = digits;
    std::int32_t factor = 1;
    // Beyond nine digits the factor no longer fits 32 bits.
    for (int i = 0; i < std::min(digits, 9); ++i)
        factor *= 10;
    roundFactor = factor;
}

void QXImageConf::listIniFiles()
{
    iniFileNames.clear();
    if (saveProfileFolder.empty())
        return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(saveProfileFolder, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        const std::string name = entry.path().filename().string();
        if (!hasIniExtension(name))
            continue;
        iniFileNames.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(iniFileNames.begin(), iniFileNames.end());
}

std::string QXImageConf::getIniFileName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= iniFileNames.size())
        return {};
    return iniFileNames[static_cast<std::size_t>(index)];
}
