// The first keys of [STATE]: the list mode, the monitor split, the stack
// scroll bar, automatic division and the stack synchronisation, with the
// run-time state that starts from them (the monitor split and panel
// division in force, every button's mouse mode); then the start-up
// annotation tools and attributes, from [STATE] when the previous state is
// loaded, else from the [ANNOTATION] defaults. The save always writes the
// [STATE] form.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"
#include "util/TextUtil.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

using StConf = QXImageConf;
using StSection = SettingsSection<QXImageConf>;

const char* const kState = "STATE";
const char* const kAnnotation = "ANNOTATION";

// The scan-position synchronisations are not part of this edition: "topimage"
// and "topimage2" load as location.
constexpr bool kScanPositionSync = false;

const SettingWord kListModes[] = {{1, "horz"}, {2, "vert"}};
const SettingWord kSyncKeys[] = {{0, "none"},     {1, "location"},  {2, "imagepos"},
                                 {3, "topimage"}, {4, "topimage2"}, {5, "landmark"}};
const SettingWord kDrawTypes[] = {{1, "shadow"}, {2, "outline"}};

void loadSyncKey(StConf& c, SettingsIo& io)
{
    const std::string text = io.readText(StConf::kViewerIni, kState, "SYNCKEY", "location");
    int key = 1;
    if (!SettingText::numberOf(kSyncKeys, text, key)) {
        io.noteMalformed(kState, "SYNCKEY", text, "location");
        key = 1;
    }
    // A landmark synchronisation is read as the image position.
    if (key == 5)
        key = 2;
    if ((key == 3 || key == 4) && !kScanPositionSync)
        key = 1;
    c.syncKey = key;
}

// The run-time layout starts from the configured split and division.
void resetLayout(StConf& c, SettingsIo&)
{
    c.monitorSplit = c.configuredMonitorSplit;
    c.layoutJoinMonitor = false;
    c.layoutSingleMonitor = false;
    c.panelColumns = c.defaultDivide.x;
    c.panelRows = c.defaultDivide.y;
}

void resetMouseState(StConf& c, SettingsIo&)
{
    c.resetMouseModes();
    c.mouseModeValue = 0;
    c.mouseModeLatched = false;
}

const StSection& stackStateSection()
{
    static const StSection s = [] {
        StSection t("list mode and stack synchronisation");
        t.add(StSection::word(kState, "LISTMODE", &StConf::listMode, kListModes, 0))
            .add(StSection::value(kState, "MONITOR_SPLIT", &StConf::configuredMonitorSplit, 1))
            .add(StSection::value(kState, "STACK_SCROLLBAR", &StConf::stackScrollBar, false))
            .add(StSection::value(kState, "USE_AUTODIV", &StConf::useAutoDiv, false))
            .add(StSection::word(kState, "SYNCKEY", &StConf::syncKey, kSyncKeys, 1, "location"))
            .add(StSection::value(kState, "NONE_TYPEOLD", &StConf::noneTypeOld, false))
            .add(StSection::value(kState, "SYNCDIVPOS", &StConf::syncDivPos, true))
            .add(StSection::value(kState, "ANY_SYNC_ORIENT", &StConf::anySyncOrient, false));
        t.loadRow(kState, "LISTMODE")
            .loadRow(kState, "MONITOR_SPLIT")
            .loadHook("layout in force", resetLayout)
            .loadRow(kState, "STACK_SCROLLBAR")
            .loadRow(kState, "USE_AUTODIV")
            .loadHook("synchronisation key", loadSyncKey)
            .loadRow(kState, "NONE_TYPEOLD")
            .loadRow(kState, "SYNCDIVPOS")
            .loadRow(kState, "ANY_SYNC_ORIENT")
            .loadHook("mouse modes", resetMouseState);
        for (const char* key : {"LISTMODE", "MONITOR_SPLIT", "STACK_SCROLLBAR", "USE_AUTODIV", "NONE_TYPEOLD",
                                "SYNCKEY", "SYNCDIVPOS", "ANY_SYNC_ORIENT"})
            t.saveRow(kState, key);
        return t;
    }();
    return s;
}

// "a, b, c": each item a decimal integer after leading blanks; a missing
// item gives the default, an item that is no number the default with one
// log line.
std::array<std::int32_t, 3> stTriple(SettingsIo& io, const char* key, std::int32_t def)
{
    std::array<std::int32_t, 3> out{def, def, def};
    const std::string text = io.readText(StConf::kViewerIni, kState, key, std::string());
    const std::vector<std::string> items = util::splitString(text, ",");
    for (std::size_t i = 0; i < out.size() && i < items.size(); ++i) {
        std::string_view item = items[i];
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (item.empty())
            continue;
        std::int32_t v = 0;
        if (util::parseInt32(item, v))
            out[i] = v;
        else
            io.noteMalformed(kState, key, text, std::to_string(def));
    }
    return out;
}

std::string stTripleText(const std::array<std::int32_t, 3>& v)
{
    return std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]);
}

int stTool(SettingsIo& io, const char* key)
{
    const std::string text = io.readText(StConf::kViewerIni, kState, key, std::string());
    return QXImageConf::measureToolFromName(text, 0);
}

void loadToolState(StConf& c, SettingsIo& io)
{
    const COLORREF color1 = c.antColors[0];
    if (c.antPrevStateLoad) {
        c.antTool = stTool(io, "ANTMODE");
        c.markingTool = stTool(io, "MARKINGMODE");
        c.measureTool = stTool(io, "MEASUREMODE");
        c.antColor = io.readColor(StConf::kViewerIni, kState, "ANT_COLOR", color1);
        c.antStyleWidths = stTriple(io, "ANT_WIDTH", 1);
        c.antDrawType = io.readWord(StConf::kViewerIni, kState, "ANT_DRAWTYPE", kDrawTypes, 0, "shadow");
        c.antStyleFontSizes = stTriple(io, "ANT_FONTSIZE", 120);
        c.templateSubLine = io.readBool(StConf::kViewerIni, kState, "TEMPLATE_SUBLINE", false);
        return;
    }
    c.antTool = 0;
    c.markingTool = 0;
    c.measureTool = 0;
    c.antColor = io.readColor(StConf::kViewerIni, kAnnotation, "DEFAULTCOLOR", color1);
    c.antStyleWidths.fill(io.readInt(StConf::kViewerIni, kAnnotation, "DEFAULTWIDTH", 1));
    c.antDrawType = io.readWord(StConf::kViewerIni, kAnnotation, "DEFAULTDRAWTYPE", kDrawTypes, 0, "shadow");
    c.antStyleFontSizes.fill(io.readInt(StConf::kViewerIni, kAnnotation, "DEFAULTFONTSIZE", 120));
    c.templateSubLine = io.readBool(StConf::kViewerIni, kAnnotation, "TEMPLATE_SUBLINE", false);
}

void saveToolState(StConf& c, SettingsIo& io)
{
    const int v = StConf::kViewerIni;
    io.writeText(v, kState, "ANTMODE", QXImageConf::measureToolName(c.antTool));
    io.writeText(v, kState, "MARKINGMODE", QXImageConf::measureToolName(c.markingTool));
    io.writeText(v, kState, "MEASUREMODE", QXImageConf::measureToolName(c.measureTool));
    io.writeColor(v, kState, "ANT_COLOR", c.antColor);
    io.writeText(v, kState, "PERFUSIONANALYSISMODE", QXImageConf::measureToolName(c.perfusionAnalysisTool));
    io.writeText(v, kState, "ANT_WIDTH", stTripleText(c.antStyleWidths));
    io.writeWord(v, kState, "ANT_DRAWTYPE", kDrawTypes, c.antDrawType);
    io.writeText(v, kState, "ANT_FONTSIZE", stTripleText(c.antStyleFontSizes));
    io.writeBool(v, kState, "TEMPLATE_SUBLINE", c.templateSubLine);
}

} // namespace

void QXImageConf::loadStartStateSettings(SettingsIo& io)
{
    stackStateSection().load(*this, io);
    loadToolState(*this, io);
}

void QXImageConf::saveStartStateSettings(SettingsIo& io)
{
    stackStateSection().save(*this, io);
    saveToolState(*this, io);
}

void QXImageConf::selectAntStyle(unsigned kind)
{
    const std::size_t i = kind > 2 ? 2 : kind;
    antLineWidth = antStyleWidths[i];
    antFontSize = antStyleFontSizes[i];
}

void QXImageConf::loadMprToToolStateSettings(SettingsIo& io)
{
    loadMprSettings(io);
    loadCurveSettings(io);
    loadStartStateSettings(io);
}

void QXImageConf::saveMprToToolStateSettings(SettingsIo& io)
{
    saveMprSettings(io);
    saveCurveSettings(io);
    saveStartStateSettings(io);
}
