// The last keys of [STATE]: the shapes of the histogram and shutter tools,
// the selection areas, what auto paging does at the end of a stack, the side
// panels, the slide layout, and what the image panes show.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"

#include <string>

namespace {

using SdConf = QXImageConf;
using SdSection = SettingsSection<QXImageConf>;

const char* const kSdState = "STATE";

const SettingWord kSdHistogramShapes[] = {
    {0, "HISTGRAM_RECT"}, {1, "HISTGRAM_CIRCLE"}, {2, "HISTGRAM_FREE"}, {3, "HISTGRAM_POLYGON"}};
const SettingWord kSdSelAreaModes[] = {{0, "single"}, {1, "doubleV"}, {2, "fource"}};
const SettingWord kSdShutterShapes[] = {{0, "rect"}, {1, "circle"}, {2, "polygon"}};
const SettingWord kSdAutoPagingLoops[] = {{0, "stop"}, {1, "loop"}, {2, "turn"}};
const SettingWord kSdSlideLayouts[] = {{1, "square"}, {2, "sd"}, {3, "hd"}, {4, "35 mm"}};
const SettingWord kSdDicomOverlays[] = {{0, "hide"}, {1, "graphics"}, {2, "roi"}, {3, "true"}};

// The shutter drawing tools of the three shapes.
constexpr std::int32_t kSdRectShutterTool = 51;
constexpr std::int32_t kSdPolygonShutterTool = 52;
constexpr std::int32_t kSdCircleShutterTool = 53;

SdSection::Row sdFlag(const char* key, bool SdConf::*member, bool def)
{
    return SdSection::value(kSdState, key, member, def);
}

void sdLoadHistogram(SdConf& c, SettingsIo& io)
{
    const std::string text = io.readText(SdConf::kViewerIni, kSdState, "HISTGRAM_MODE", "HISTGRAM_RECT");
    c.histogramCircle = text == "HISTGRAM_CIRCLE";
    int shape = 0;
    if (SettingText::numberOf(kSdHistogramShapes, text, shape))
        c.histogramShape = shape;
}

void sdSaveHistogram(SdConf& c, SettingsIo& io)
{
    const char* name = SettingText::wordOf(kSdHistogramShapes, c.histogramShape);
    if (!name)
        name = c.histogramCircle ? "HISTGRAM_CIRCLE" : "HISTGRAM_RECT";
    io.writeText(SdConf::kViewerIni, kSdState, "HISTGRAM_MODE", name);
}

void sdShutterTool(SdConf& c, SettingsIo&)
{
    c.shutterTool = c.shutterShape == 1   ? kSdCircleShutterTool
                    : c.shutterShape == 2 ? kSdPolygonShutterTool
                                          : kSdRectShutterTool;
}

void sdLoadSlideLayout(SdConf& c, SettingsIo& io)
{
    const int v = SdConf::kViewerIni;
    const std::string text = io.readText(v, kSdState, "SLIDELAYOUT", "");
    int layout = 0;
    if (SettingText::numberOf(kSdSlideLayouts, text, layout))
        c.slideLayout = layout;
    else if (io.readBool(v, kSdState, "SQUARELAYOUT", false))
        c.slideLayout = 1;
    else if (io.readBool(v, kSdState, "SLIDE35MM", false))
        c.slideLayout = 4;
    else
        c.slideLayout = 0;
}

void sdSaveSlideLayout(SdConf& c, SettingsIo& io)
{
    const int v = SdConf::kViewerIni;
    io.writeText(v, kSdState, "SLIDELAYOUT", SettingText::nameOf(kSdSlideLayouts, c.slideLayout));
    io.writeBool(v, kSdState, "SQUARELAYOUT", c.slideLayout == 1);
    io.writeBool(v, kSdState, "SLIDE35MM", c.slideLayout == 4);
}

const char* const kSdPanelKeys[] = {"SHOW_HISTORY", "SHOW_THUMBNAIL", "SHOW_ACCORDION"};

const SdSection& stateDisplaySettings()
{
    static const SdSection s = [] {
        SdSection t("tool shapes, side panels, slide layout and pane switches");
        t.add(SdSection::word(kSdState, "SELAREA_MODE", &SdConf::selAreaMode, kSdSelAreaModes, 0, "single"))
            .add(SdSection::word(kSdState, "SHUTTER_MODE", &SdConf::shutterShape, kSdShutterShapes, 0, "rect"))
            .add(SdSection::word(kSdState, "AUTOPAGINGLOOP", &SdConf::autoPagingLoopMode, kSdAutoPagingLoops, 1,
                                 "loop"))
            .add(sdFlag("SHOW_HISTORY", &SdConf::showHistoryPanel, true))
            .add(sdFlag("SHOW_THUMBNAIL", &SdConf::showThumbnailPanel, false))
            .add(sdFlag("SHOW_ACCORDION", &SdConf::showAccordionPanel, false))
            .add(sdFlag("SHOW_WWWLAREA", &SdConf::showWwwlArea, false))
            .add(sdFlag("SHOW_OVERLAY", &SdConf::showOverlay, true))
            .add(sdFlag("USE_PRINTOVERLAY", &SdConf::usePrintOverlay, false))
            .add(SdSection::value(kSdState, "OVERLAY_INDEX", &SdConf::overlayIndex, 0))
            .add(sdFlag("OVERLAY_SPECIFIC", &SdConf::overlaySpecific, false))
            .add(sdFlag("OVERLAY_ALLPANEL", &SdConf::overlayAllPanel, false))
            .add(sdFlag("OVERLAY_DENT", &SdConf::overlayDent, true))
            .add(sdFlag("SHOW_SHUTTER", &SdConf::showShutter, false))
            .add(sdFlag("SHOW_KEYIMAGENOTE", &SdConf::showKeyImageNote, true))
            .add(sdFlag("SHOW_CURVE", &SdConf::showCurve, true))
            .add(sdFlag("SHOW_REFERENCELINE", &SdConf::showReferenceLine, true))
            .add(sdFlag("REFERENCELINE_CURRENT", &SdConf::referenceLineCurrent, true))
            .add(sdFlag("REFERENCELINE_SELECT", &SdConf::referenceLineSelect, true))
            .add(sdFlag("REFERENCELINE_LIMIT", &SdConf::referenceLineLimit, true))
            .add(sdFlag("REFERENCELINE_ALL", &SdConf::referenceLineAll, false))
            .add(sdFlag("REFERENCELINE_RECT", &SdConf::referenceLineRect, false))
            .add(sdFlag("SHOW_ANNOTATION", &SdConf::showAnnotation, true))
            .add(sdFlag("SHOW_GSPS_ANNOTATION", &SdConf::showGspsAnnotation, true))
            .add(sdFlag("SHOW_SR_ANNOTATION", &SdConf::showSrAnnotation, true))
            .add(sdFlag("SHOW_PERFUSION_ANALYSIS_ROITATION", &SdConf::showPerfusionRoi, true))
            .add(sdFlag("SHOW_HISTGRAM", &SdConf::showHistogram, false))
            .add(SdSection::word(kSdState, "SHOW_DICOMOVERLAY", &SdConf::showDicomOverlay, kSdDicomOverlays, 3,
                                 "true"))
            .add(SdSection::value(kSdState, "ANNONYMOUSE", &SdConf::anonymousDisplay, 0));

        // The side panels are left alone in beta mode: off, and unwritten.
        const auto panels = [](bool load) {
            return [load](SdConf& c, SettingsIo& io) {
                if (load && c.betaMode) {
                    c.showHistoryPanel = c.showThumbnailPanel = c.showAccordionPanel = false;
                    return;
                }
                if (c.betaMode)
                    return;
                for (const char* key : kSdPanelKeys) {
                    const SdSection::Row* row = stateDisplaySettings().find(kSdState, key);
                    if (load)
                        SdSection::readRow(*row, c, io);
                    else
                        SdSection::writeRow(*row, c, io);
                }
            };
        };
        const auto betaSwitch = [](SdConf& c, SettingsIo& io) {
            if (io.ini(SdConf::kStartupIni))
                c.betaMode = io.readBool(SdConf::kStartupIni, "MODE", "MERIDAL_BETA", true);
        };
        const char* const paneKeys[] = {
            "SHOW_OVERLAY", "USE_PRINTOVERLAY", "OVERLAY_INDEX", "OVERLAY_SPECIFIC", "OVERLAY_ALLPANEL",
            "OVERLAY_DENT", "SHOW_SHUTTER", "SHOW_KEYIMAGENOTE", "SHOW_CURVE", "SHOW_REFERENCELINE",
            "REFERENCELINE_CURRENT", "REFERENCELINE_SELECT", "REFERENCELINE_LIMIT", "REFERENCELINE_ALL",
            "REFERENCELINE_RECT", "SHOW_ANNOTATION", "SHOW_GSPS_ANNOTATION", "SHOW_SR_ANNOTATION",
            "SHOW_PERFUSION_ANALYSIS_ROITATION", "SHOW_HISTGRAM", "SHOW_DICOMOVERLAY"};

        t.loadHook("histogram shape", sdLoadHistogram)
            .loadRow(kSdState, "SELAREA_MODE")
            .loadRow(kSdState, "SHUTTER_MODE")
            .loadHook("shutter tool", sdShutterTool)
            .loadRow(kSdState, "AUTOPAGINGLOOP")
            .loadHook("beta mode", betaSwitch)
            .loadHook("side panels", panels(true))
            .loadRow(kSdState, "SHOW_WWWLAREA")
            .loadHook("slide layout", sdLoadSlideLayout);
        for (const char* key : paneKeys)
            t.loadRow(kSdState, key);
        t.loadHook("stereo display", [](SdConf& c, SettingsIo&) { c.stereoDisplay = c.appStereoDisplay; })
            .loadRow(kSdState, "ANNONYMOUSE")
            .loadHook("run-time anonymisation", [](SdConf& c, SettingsIo&) { c.anonymousRunTime = 0; });

        t.saveHook("histogram shape", sdSaveHistogram)
            .saveRow(kSdState, "SELAREA_MODE")
            .saveRow(kSdState, "SHUTTER_MODE")
            .saveRow(kSdState, "AUTOPAGINGLOOP")
            .saveHook("side panels", panels(false))
            .saveRow(kSdState, "SHOW_WWWLAREA")
            .saveHook("slide layout", sdSaveSlideLayout);
        for (const char* key : paneKeys)
            t.saveRow(kSdState, key);
        t.saveRow(kSdState, "ANNONYMOUSE");
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadStateDisplaySettings(SettingsIo& io)
{
    stateDisplaySettings().load(*this, io);
}

void QXImageConf::saveStateDisplaySettings(SettingsIo& io)
{
    stateDisplaySettings().save(*this, io);
}
