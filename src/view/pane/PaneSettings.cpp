#include "view/pane/PaneSettings.h"

#include "settings/IniFile.h"

const char* const PaneSettings::kPerfusionTargets[10] = {"SPV", "SMV", "RRV", "IVC", "AAO",
                                                        "PV",  "SPLEEN", "LIVER", "MUSCLE", "TUMOR"};

int PaneSettings::gripSizeOf(const std::string& text, int fallback)
{
    if (text == "none")
        return 0;
    if (text == "small")
        return 16;
    if (text == "large")
        return 28;
    if (text == "extra")
        return 40;
    return fallback;
}

int PaneSettings::scrollBarSideOf(const std::string& text)
{
    if (text == "left")
        return 1;
    if (text == "right")
        return 2;
    return 0;
}

int PaneSettings::drawTypeOf(const std::string& text)
{
    if (text == "shadow")
        return 2;
    if (text == "invert")
        return 1;
    return 0;
}

int PaneSettings::loopModeOf(const std::string& text)
{
    if (text == "stop")
        return 0;
    if (text == "turn")
        return 2;
    return 1;
}

void PaneSettings::loadCommon(const IniFile& commonIni)
{
    fusionModalityCheck = commonIni.getBool("OPTION", "FUSION_MODALITY_CHECK", false);
}

void PaneSettings::load(const IniFile& ini)
{
    // The application's own switches outlive a reload of the viewer ini.
    const bool estimate = perfusionJumpEstimate, organRoi = perfusionJumpUseOrganRoi;
    *this = PaneSettings();
    perfusionJumpEstimate = estimate;
    perfusionJumpUseOrganRoi = organRoi;
    const std::string z = "ZURUROZUVOREV";
    backgroundColour = ini.getColor(z, "BGCOLOR", backgroundColour);
    invertColour = ini.getColor(z, "INVCOLOR", invertColour);
    focusFrameColour = ini.getColor(z, "FOCUS_FRAMECOLOR", focusFrameColour);
    focusFrameWidth = ini.getInt(z, "FOCUS_FRAMEWIDTH", focusFrameWidth, 0, 100);
    selectFrameColour = ini.getColor(z, "SELECT_FRAMECOLOR", selectFrameColour);
    selectFrameWidth = ini.getInt(z, "SELECT_FRAMEWIDTH", selectFrameWidth, 0, 100);
    fusionFrameColour = ini.getColor(z, "FUSION_FRAMECOLOR", fusionFrameColour);
    auto halved = [](COLORREF c) { return makeColorRef(colorRed(c) / 2, colorGreen(c) / 2, colorBlue(c) / 2); };
    focusRefLineColour = ini.getColor(z, "FOCUS_REFLINECOLOR", focusRefLineColour);
    focusRefLineWidth = ini.getInt(z, "FOCUS_REFLINEWIDTH", focusRefLineWidth, 0, 100);
    limitRefLineColour = ini.getColor(z, "LIMIT_REFLINECOLOR", halved(focusRefLineColour));
    selectRefLineColour = ini.getColor(z, "SELECT_REFLINECOLOR", selectRefLineColour);
    selectRefLineWidth = ini.getInt(z, "SELECT_REFLINEWIDTH", selectRefLineWidth, 0, 100);
    selimitRefLineColour = ini.getColor(z, "SELIMIT_REFLINECOLOR", halved(selectRefLineColour));
    fusionRefLineColour = ini.getColor(z, "FUSION_REFLINECOLOR", fusionRefLineColour);
    fusionRefLineWidth = ini.getInt(z, "FUSION_REFLINEWIDTH", fusionRefLineWidth, 0, 100);

    overlayColour = ini.getColor("OVERLAY", "COLOR", overlayColour);
    drawType = drawTypeOf(ini.getString("OVERLAY", "DRAWTYPE", ""));

    const std::string o = "OPTION";
    hideScrollBar = ini.getBool(o, "HIDE_SCROLLBAR", hideScrollBar);
    scrollBarMargin = ini.getInt(o, "SCROLLBAR_MARGIN", scrollBarMargin, 0, 1000);
    gripSize = gripSizeOf(ini.getString(o, "GRIP", ""), 16);
    stereoGripSize = gripSizeOf(ini.getString(o, "STEREO", ""), 16);
    moveGripSize = gripSizeOf(ini.getString(o, "MOVE", ""), 16);
    zoomGripSize = gripSizeOf(ini.getString(o, "ZOOM", ""), 0);
    refLineDrag = ini.getBool(o, "REFLINEDRAG", refLineDrag);
    refLineDragMargin = ini.getInt(o, "REFLINEDRAG_MARGIN", refLineDragMargin, 0, 1000);

    const std::string s = "STATE";
    showOverlay = ini.getBool(s, "SHOW_OVERLAY", showOverlay);
    showCurve = ini.getBool(s, "SHOW_CURVE", showCurve);
    showKeyImageNote = ini.getBool(s, "SHOW_KEYIMAGENOTE", showKeyImageNote);
    showReferenceLine = ini.getBool(s, "SHOW_REFERENCELINE", showReferenceLine);
    referenceLineSelect = ini.getBool(s, "REFERENCELINE_SELECT", referenceLineSelect);
    loopMode = loopModeOf(ini.getString(s, "AUTOPAGINGLOOP", ""));

    const std::string a = "AUTOPAGING";
    seamless = ini.getBool(a, "SEAMLESS", seamless);
    hideRefLine = ini.getBool(a, "HIDEREFLINE", hideRefLine);
    useFrameTime = ini.getBool(a, "USE_FRAMETIME", useFrameTime);
    pagingSpeed = ini.getDouble(a, "TBSPEED", pagingSpeed, 0, 1000);
    pagingAccel = ini.getInt(a, "TBACCEL", pagingAccel, 0, 1000);
    replaceStackStop = ini.getBool(a, "REPLACESTACKSTOP", replaceStackStop);

    studyLoopSingleFrameTime = ini.getInt("PAGING", "STUDYLOOP_SINGLEFRAMETIME", studyLoopSingleFrameTime, 0, 0);

    const std::string m = "MONITOR";
    useReadStatusOnScrollBar = ini.getBool(m, "USE_READSTATUS_ONSCROLLBAR", useReadStatusOnScrollBar);
    readStatusPattern = ini.getInt(m, "READSTATUS_PATTERN", readStatusPattern, 0, 0);
    readStatusBarWidth = ini.getInt(m, "READSTATUSBAR_WIDTH", readStatusBarWidth, 0, 1000);
    updateReadStatusTiming = ini.getInt(m, "UPDATE_READSTATUS_TIMING", updateReadStatusTiming, 0, 0);

    enterFinish = ini.getBool("ANNOTATION", "ENTERFINISH", enterFinish);

    for (int i = 0; i < 10; ++i) {
        const std::string key = std::string("PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_") + kPerfusionTargets[i] + "_";
        Distance& d = lvToTarget[i];
        d.x = ini.getDouble("PERFUSION_ANALYSIS", key + "X", d.x, -1e6, 1e6);
        d.y = ini.getDouble("PERFUSION_ANALYSIS", key + "Y", d.y, -1e6, 1e6);
        d.z = ini.getDouble("PERFUSION_ANALYSIS", key + "Z", d.z, -1e6, 1e6);
    }

    viewedRecordFolder = ini.getString("READINGINFO", "FOLDER", viewedRecordFolder);
    viewedRecordName = ini.getString("READINGINFO", "FILE", viewedRecordName);
}
