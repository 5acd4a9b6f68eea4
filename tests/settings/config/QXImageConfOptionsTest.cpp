// The viewer options: selection and drag defaults, pane controls, history
// and series menus, study opening, tool bar and mouse buttons, paging, mouse
// windowing and zoom. Each table below is written from the settings' own
// key tables: the default a missing key gives, the text its save writes,
// and a legal value other than the default with what it loads and saves.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"
#include "QXImageConfTestHost.h"

#include "settings/config/SettingsIo.h"
#include "settings/profile/LayoutPresetCtrl.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using C = const QXImageConf&;
using OptGetter = std::string (*)(C);

struct OptionCase {
    const char* section;
    const char* key;
    const char* defaultValue;  // the member after a load without the key
    const char* defaultSaved;  // what the save then writes; null: never written
    const char* text;          // a legal value other than the default
    const char* loaded;        // the member after loading text
    const char* saved;         // what the save then writes
    OptGetter get;
};

std::string optFlag(bool b)
{
    return b ? "true" : "false";
}

std::string optPoint(POINT p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

#define OPT_B(expr) [](C c) { return optFlag(c.expr); }
#define OPT_I(expr) [](C c) { return std::to_string(c.expr); }
#define OPT_P(expr) [](C c) { return optPoint(c.expr); }
#define OPT_S(expr) [](C c) { return std::string(c.expr); }

// Keeps the language of the messages for one test.
class OptLanguageScope {
public:
    explicit OptLanguageScope(const char* code) : index(util::getLanguageIndex())
    {
        util::fillMessageTable(code);
        util::setLanguageIndex(util::languageIndexOfCode(code));
    }
    ~OptLanguageScope()
    {
        const std::string code = index == 0 ? "ja" : util::getLanguageCode();
        util::setLanguageIndex(static_cast<int>(index));
        util::fillMessageTable(code);
    }
    OptLanguageScope(const OptLanguageScope&) = delete;
    OptLanguageScope& operator=(const OptLanguageScope&) = delete;

private:
    unsigned index;
};

IniFileManager* optLoad(QXImageConf& conf, const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    ini->parseText(text.data(), static_cast<int>(text.size()));
    IniFileManager* raw = ini.get();
    conf.adoptIniFile(std::move(ini));
    conf.loadViewerSettings();
    return raw;
}

std::string optFixture(const std::vector<OptionCase>& cases)
{
    return mtm::sectionFixture(cases, [](const OptionCase& c) { return std::string(c.text); });
}

// The saved keys of the cases in the order of the table (the save order
// where the settings keep the table's).
mtm::KeyOrder optTableOrder(const std::vector<OptionCase>& cases)
{
    return mtm::caseOrder(cases, [](const OptionCase& c) { return c.defaultSaved != nullptr; });
}

mtm::KeyOrder optPrefixed(const char* section, const std::vector<std::string>& keys)
{
    mtm::KeyOrder out;
    for (const std::string& k : keys)
        out.emplace_back(section, k);
    return out;
}

// Defaults, non-default values and the save order of one table.
void optCheckPart(const std::vector<OptionCase>& cases, const mtm::KeyOrder& saveOrder)
{
    {
        QXImageConf conf;
        optLoad(conf, "");
        for (const OptionCase& c : cases)
            EXPECT_EQ(c.get(conf), c.defaultValue) << c.key << " missing";
        mtm::SequenceIni* ini = mtm::saveFresh(conf);
        for (const OptionCase& c : cases) {
            if (c.defaultSaved)
                EXPECT_EQ(ini->getValue(c.section, c.key, "<none>"), c.defaultSaved) << c.key << " default saved";
            else
                EXPECT_FALSE(ini->hasKey(c.section, c.key)) << c.key << " is never written";
        }
        mtm::checkWrittenInOrder(*ini, saveOrder, "defaults");
    }
    // One key at a time, then all at once.
    for (const OptionCase& c : cases) {
        // Alone, a Shift drag output of 0 gives way to the plain drag's
        // default 0 (the pairs are the edge cases below).
        if (std::string(c.key) == "DNDOUTPUT_SHIFTLEFTDRAG")
            continue;
        QXImageConf conf;
        optLoad(conf, std::string("[") + c.section + "]\n" + c.key + "=" + c.text + "\n");
        EXPECT_EQ(c.get(conf), c.loaded) << c.key << "=" << c.text;
    }
    QXImageConf conf;
    optLoad(conf, optFixture(cases));
    for (const OptionCase& c : cases)
        EXPECT_EQ(c.get(conf), c.loaded) << c.key << " in the fixture";
    mtm::SequenceIni* ini = mtm::saveFresh(conf);
    for (const OptionCase& c : cases) {
        if (c.defaultSaved)
            EXPECT_EQ(ini->getValue(c.section, c.key, "<none>"), c.saved) << c.key << " saved";
        else
            EXPECT_FALSE(ini->hasKey(c.section, c.key)) << c.key << " is never written";
    }
    mtm::checkWrittenInOrder(*ini, saveOrder, "values");
}

const std::vector<OptionCase>& selectionCases()
{
    static const std::vector<OptionCase> cases = {
        {"OPTION", "MULTISELMODERELEASE", "false", "false", "true", "true", "true", OPT_B(multiSelModeRelease)},
        {"OPTION", "FOCUSCHANGE_RELEASE_ANT", "false", "false", "true", "true", "true", OPT_B(focusChangeReleaseAnt)},
        {"OPTION", "FOCUSCHANGE_RELEASE_AREA", "false", "false", "true", "true", "true",
         OPT_B(focusChangeReleaseArea)},
        {"OPTION", "STACKCOPY_SELECT", "true", "true", "false", "false", "false", OPT_B(stackCopySelect)},
        {"OPTION", "DRAGMARGIN", "10", "10", "3", "3", "3", OPT_I(dragMargin)},
        // Kept negated: the member is the opposite of the stored switch.
        {"OPTION", "ISORATE:MOUSE", "true", "false", "true", "false", "true", OPT_B(isorateMouseOff)},
        {"OPTION", "ISORATE:KEYBOARD", "true", "false", "true", "false", "true", OPT_B(isorateKeyboardOff)},
        {"OPTION", "ONMOUSE_PAGING", "false", "false", "true", "true", "true", OPT_B(onMousePaging)},
        {"OPTION", "KENSINMODE", "false", "false", "true", "true", "true", OPT_B(kensinMode)},
        {"OPTION", "EXTRACURSOR", "false", "false", "true", "true", "true", OPT_B(extraCursor)},
        {"OPTION", "EXTRASHIFTKEY", "false", "false", "true", "true", "true", OPT_B(extraShiftKey)},
        {"OPTION", "DNDOUTPUT_LEFTDRAG", "0", "0", "1", "1", "1", OPT_I(dndOutputLeftDrag)},
        // Made the opposite of the plain drag's output.
        {"OPTION", "DNDOUTPUT_SHIFTLEFTDRAG", "1", "1", "0", "0", "0", OPT_I(dndOutputShiftLeftDrag)},
        {"OPTION", "NOSAVEPOS", "false", "false", "true", "true", "true", OPT_B(noSavePos)},
        {"OPTION", "CLEAR_LEFTDRAG", "false", "false", "true", "true", "true", OPT_B(clearLeftDrag)},
        {"OPTION", "DEFAULT_LEFTDRAG", "0", "scroll", "paging", "3", "paging", OPT_I(configuredDrag[0])},
        {"OPTION", "DEFAULT_RIGHTDRAG", "6", "wwwl", "zoom", "23", "zoom", OPT_I(configuredDrag[1])},
        {"OPTION", "DEFAULT_BOTHDRAG", "0", "scroll", "area", "9", "area", OPT_I(configuredDrag[2])},
        {"OPTION", "DEFAULT_CENTERDRAG", "23", "zoom", "guesture", "27", "guesture", OPT_I(configuredDrag[3])},
        {"OPTION", "DEFAULT_CENTERRIGHTDRAG", "0", "scroll", "image_rotate", "5", "image_rotate",
         OPT_I(configuredDrag[4])},
        {"OPTION", "SHOW_ANNOTATION_DEF", "0", "nochange", "show", "1", "show", OPT_I(showLayerDefaults[0])},
        {"OPTION", "SHOW_REFERENCELINE_DEF", "0", "nochange", "hide", "2", "hide", OPT_I(showLayerDefaults[1])},
        {"OPTION", "SHOW_OVERLAY_DEF", "0", "nochange", "show_def", "3", "show_def", OPT_I(showLayerDefaults[2])},
        {"OPTION", "SHOW_DICOMOVERLAY_DEF", "0", "nochange", "show", "1", "show", OPT_I(showLayerDefaults[3])},
        {"OPTION", "SHOW_SHUTTER_DEF", "0", "nochange", "hide", "2", "hide", OPT_I(showLayerDefaults[4])},
        {"OPTION", "SHOW_KEYIMAGENOTE_DEF", "0", "nochange", "show", "1", "show", OPT_I(showLayerDefaults[5])},
        {"OPTION", "SHOW_CURVE_DEF", "0", "nochange", "hide", "2", "hide", OPT_I(showLayerDefaults[6])},
        {"OPTION", "SHOW_HISTGRAM_DEF", "0", "nochange", "show_def", "3", "show_def", OPT_I(showLayerDefaults[7])},
    };
    return cases;
}

const std::vector<OptionCase>& paneCases()
{
    static const std::vector<OptionCase> cases = {
        {"OPTION", "GRIP", "1", "small", "large", "2", "large", OPT_I(gripSize)},
        {"OPTION", "STEREO", "1", "small", "none", "0", "none", OPT_I(stereoSize)},
        {"OPTION", "MOVE", "1", "small", "extra", "3", "extra", OPT_I(moveSize)},
        {"OPTION", "ZOOM", "0", "none", "small", "1", "small", OPT_I(zoomControlSize)},
        {"OPTION", "SCROLLBAR", "1", "left", "right", "2", "right", OPT_I(scrollBarPlace)},
        {"OPTION", "SCROLLBAR_MARGIN", "10", "10", "4", "4", "4", OPT_I(scrollBarMargin)},
        {"OPTION", "HIDE_SCROLLBAR", "false", "false", "true", "true", "true", OPT_B(hideScrollBar)},
        {"OPTION", "STACKCENTER_X", "50", "50", "30", "30", "30", OPT_I(stackCenterX)},
        {"OPTION", "STACKCENTER_Y", "50", "50", "70", "70", "70", OPT_I(stackCenterY)},
        {"OPTION", "REFLINEDRAG", "false", "false", "true", "true", "true", OPT_B(refLineDrag)},
        {"OPTION", "REFLINEDRAG_MARGIN", "5", "5", "8", "8", "8", OPT_I(refLineDragMargin)},
        {"OPTION", "SELAREA_CENTER_CROSS", "false", "false", "true", "true", "true", OPT_B(selAreaCenterCross)},
        {"OPTION", "BOTHCLICK_SELECT", "true", "true", "false", "false", "false", OPT_B(bothClickSelect)},
        {"OPTION", "ANTTOOL_INTEGRATION", "false", "false", "true", "true", "true", OPT_B(antToolIntegration)},
        {"OPTION", "FILLSTACKBEEP", "false", "false", "true", "true", "true", OPT_B(fillStackBeep)},
        {"OPTION", "REMOVE_ON_AUTODIVIDE", "false", "false", "true", "true", "true", OPT_B(removeOnAutoDivide)},
        {"OPTION", "DROP_MULTISELECTRELEASE", "true", "true", "false", "false", "false",
         OPT_B(dropMultiSelectRelease)},
        {"OPTION", "DONTSTACK_EXISTSERIES", "false", "false", "true", "true", "true", OPT_B(dontStackExistSeries)},
        {"OPTION", "KEEP_ZOOMANDPOS", "false", "false", "true", "true", "true", OPT_B(keepZoomAndPos)},
        {"OPTION", "SYNC_IMAGEPOSITION", "false", "false", "true", "true", "true", OPT_B(syncImagePosition)},
        {"OPTION", "CLEARTIMING", "2", "add", "sel", "1", "sel", OPT_I(clearTiming)},
        {"OPTION", "SERIESSHOW_NOCLEAR", "false", "false", "true", "true", "true", OPT_B(seriesShowNoClear)},
        {"OPTION", "ALLFILESTUDY_STACK", "false", "false", "true", "true", "true", OPT_B(allFileStudyStack)},
        {"OPTION", "NOT_MOVE_FOCUS_WHEN_REMOVING_STACK", "false", "false", "true", "true", "true",
         OPT_B(notMoveFocusWhenRemovingStack)},
    };
    return cases;
}

const char* const kSeriesMenuItems = "SeriesMenu.SERIES_NUMBER,SeriesMenu.MODALITY,SeriesMenu.BUI,"
                                     "SeriesMenu.PROTOCOL_NAME,SeriesMenu.SERIES_DESCRIPTION";

const std::vector<OptionCase>& historyCases()
{
    static const std::vector<OptionCase> cases = {
        {"OPTION", "HISTORY_DEFAULTREPLACE", "2", "false", "none", "0", "none", OPT_I(historyDefaultReplace)},
        {"OPTION", "HISTORY_UPDATE_NEWER_SEL", "false", "false", "true", "true", "true", OPT_B(historyUpdateNewerSel)},
        {"OPTION", "USE_HISTORY_DIVIDE", "false", "false", "true", "true", "true", OPT_B(useHistoryDivide)},
        {"OPTION", "HISTORY_DIVIDE", "2,2", "2,2", "3,1", "3,1", "3,1", OPT_P(historyDivide)},
        {"OPTION", "MODALITYLIST_ALLSEL", "false", "false", "true", "true", "true", OPT_B(modalityListAllSel)},
        {"OPTION", "EXTEND_HISTORYLIST", "false", "false", "true", "true", "true", OPT_B(extendHistoryList)},
        {"OPTION", "EXTEND_HISTORYLIST_ONMOUSE", "true", "true", "false", "false", "false",
         OPT_B(extendHistoryListOnMouse)},
        {"OPTION", "EXTEND_SERIESLIST", "false", "false", "true", "true", "true", OPT_B(extendSeriesList)},
        {"OPTION", "EXTEND_SERIESLIST_ONMOUSE", "true", "true", "false", "false", "false",
         OPT_B(extendSeriesListOnMouse)},
        {"OPTION", "EXTEND_PATIENTWND", "false", "false", "true", "true", "true", OPT_B(extendPatientWnd)},
        {"OPTION", "FILTER_BODYPARTGROUP", "false", "false", "true", "true", "true", OPT_B(filterBodyPartGroup)},
        {"OPTION", "FILTER_BODYPARTGROUP_APPLIED", "false", "false", "true", "true", "true",
         OPT_B(filterBodyPartGroupApplied)},
        {"OPTION", "GET_FINALREPORT", "false", "false", "true", "true", "true", OPT_B(getFinalReport)},
        {"STUDY_SERIES_LISTMENU", "USE_STUDY_LIST", "false", "false", "true", "true", "true", OPT_B(useStudyList)},
        {"STUDY_SERIES_LISTMENU", "STUDYDATE_NOTJAPAN", "false", "false", "true", "true", "true",
         OPT_B(studyDateNotJapan)},
        {"STUDY_SERIES_LISTMENU", "FIXPITCH_FONTMENU_USE", "false", "false", "true", "true", "true",
         OPT_B(fixPitchFontMenuUse)},
        {"STUDY_SERIES_LISTMENU", "SERIESDRAW_MN_FXPITCH_SIZE", "90,400,0,1,0,ＭＳ ゴシック",
         "90,400,0,1,0,ＭＳ ゴシック", "120,700,0,1,0,Noto Sans Mono", "120,700,0,1,0,Noto Sans Mono",
         "120,700,0,1,0,Noto Sans Mono", OPT_S(seriesMenuFixPitchFont)},
        {"STUDY_SERIES_LISTMENU", "SERIESDRAW_MN_SAME_LOCATION", "false", "false", "true", "true", "true",
         OPT_B(seriesDrawSameLocation)},
        {"STUDY_SERIES_LISTMENU", "STACKGREP_MENU_DELMODE", "false", "false", "true", "true", "true",
         OPT_B(stackGrepMenuDelMode)},
        {"STUDY_SERIES_LISTMENU", "SERIESMENU_SHOWITEM", kSeriesMenuItems, kSeriesMenuItems,
         "SeriesMenu.MODALITY", "SeriesMenu.MODALITY", "SeriesMenu.MODALITY", OPT_S(seriesMenuShowItems)},
    };
    return cases;
}

const std::vector<OptionCase>& studyOpenCases()
{
    static const std::vector<OptionCase> cases = {
        {"OPTION", "EVERLOAD_THINSLICE", "false", "false", "true", "true", "true", OPT_B(everLoadThinSlice)},
        {"OPTION", "OPEN_STUDYWINDOW", "false", "false", "true", "true", "true", OPT_B(openStudyWindow)},
        {"OPTION", "OPEN_REPORT", "0", "", "every", "1", "every", OPT_I(openReport)},
        {"OPTION", "RESET_MONITOR_SPLIT", "false", "false", "true", "true", "true", OPT_B(resetMonitorSplit)},
        {"OPTION", "DEFAULT_MONITOR_SPLIT", "1", "1", "2", "2", "2", OPT_I(defaultMonitorSplit)},
        {"OPTION", "PR1OPENTYPE", "0", "stack", "subAdd", "3", "subAdd", OPT_I(prOpenType)},
        {"OPTION", "QXPALETTE_IMAGESIZE", "300,300", "300,300", "0,-5", "0,-5", "0,-5", OPT_P(paletteImageSize)},
        {"OPTION", "PRSIMAGE", "true", "true", "false", "false", "false", OPT_B(prsImage)},
        {"OPTION", "STEREO_OFFSET_SYNC", "false", "false", "true", "true", "true", OPT_B(stereoOffsetSync)},
        {"OPTION", "USE_MINIBRW", "false", "false", "true", "true", "true", OPT_B(useMiniBrowser)},
        {"OPTION", "DIFFSERIES_RECON", "false", "false", "true", "true", "true", OPT_B(diffSeriesRecon)},
        {"OPTION", "LAYOUTCHANGEMPRCLOSE", "true", "true", "false", "false", "false", OPT_B(layoutChangeMprClose)},
        {"OPTION", "SAVEPATIENTNAMETITLE", "false", "false", "true", "true", "true", OPT_B(savePatientNameTitle)},
        {"OPTION", "CHECKPRESENTATIONPASSWD", "true", "true", "false", "false", "false",
         OPT_B(checkPresentationPassword)},
        {"OPTION", "SLIDINGSTARTCENTER", "false", "false", "true", "true", "true", OPT_B(slidingStartCenter)},
        {"OPTION", "SLIDINGCENTERDISP", "true", "true", "false", "false", "false", OPT_B(slidingCenterDisp)},
        {"OPTION", "RECONT_FUSION_SCALESYNC", "true", "true", "false", "false", "false", OPT_B(reconFusionScaleSync)},
        {"OPTION", "GAMMA_PARAMETER_INVERSE", "false", "false", "true", "true", "true", OPT_B(gammaParameterInverse)},
    };
    return cases;
}

const std::vector<OptionCase>& toolBarCases()
{
    static const std::vector<OptionCase> cases = {
        {"TOOLBAR", "SIZE", "0", "small", "large", "1", "large", OPT_I(toolBarSize)},
        {"TOOLBAR", "LABEL:1", "", "", "Reading", "Reading", "Reading", OPT_S(toolBarLabels[0])},
        {"TOOLBAR", "LABEL:2", "", "", "画像", "画像", "画像", OPT_S(toolBarLabels[1])},
        {"TOOLBAR", "LABEL:3", "", "", "Third", "Third", "Third", OPT_S(toolBarLabels[2])},
        {"OPTION", "READINGHISTORY_COUNT", "20", "20", "5", "5", "5", OPT_I(readingHistoryCount)},
        {"OPTION", "READINGHISTORY_SIMPLE", "false", "false", "true", "true", "true", OPT_B(readingHistorySimple)},
        {"OPTION", "FUNC_LMBUTTON", "34271", "SEND_IMAGE", "CLIP_IMAGE", "32968", "CLIP_IMAGE",
         OPT_I(leftButtonCommand)},
        {"OPTION", "FUNC_RMBUTTON", "0", "", "COPY_STACK", "33040", "COPY_STACK", OPT_I(rightButtonCommand)},
        {"OPTION", "SERIESLIST_DIVMODE", "0", "nochange", "fixcount", "2", "fixcount", OPT_I(seriesListDivMode)},
        {"OPTION", "SERIES_RELAYOUT", "false", "false", "true", "true", "true", OPT_B(seriesRelayout)},
        {"OPTION", "SERIESLIST_PASTSTUDY", "false", "false", "true", "true", "true", OPT_B(seriesListPastStudy)},
        {"OPTION", "COPYSTACK_TO_HIDE_SERIESLIST", "false", "false", "true", "true", "true",
         OPT_B(copyStackToHideSeriesList)},
        {"OPTION", "SAMESLICESYNC_SAMESTUDY_ONLY", "true", "true", "false", "false", "false",
         OPT_B(sameSliceSyncSameStudyOnly)},
        {"OPTION", "PRINT_BEGIN_TO_CLEAR", "false", "false", "true", "true", "true", OPT_B(printBeginToClear)},
        {"OPTION", "SERIES_CLOSE", "false", "false", "true", "true", "true", OPT_B(seriesClose)},
        {"OPTION", "ONE_STACK_TO_ACTIVE", "false", "false", "true", "true", "true", OPT_B(oneStackToActive)},
        {"OPTION", "STUDYSTACK_SORTNONE", "false", "false", "true", "true", "true", OPT_B(studyStackSortNone)},
        {"OPTION", "SHOW_ACCORDION_ASC", "false", "false", "true", "true", "true", OPT_B(showAccordionAsc)},
    };
    return cases;
}

const std::vector<OptionCase>& pagingCases()
{
    static const std::vector<OptionCase> cases = {
        {"PAGING", "PAGINGLOOP", "false", "false", "true", "true", "true", OPT_B(pagingLoop)},
        {"PAGING", "FASTPAGING", "10", "10", "-2", "-2", "-2", OPT_I(fastPaging)},
        {"PAGING", "PAGINGACCEL", "false", "false", "true", "true", "true", OPT_B(pagingAccel)},
        {"PAGING", "CTRLPAGINGSLAB", "true", "true", "false", "false", "false", OPT_B(ctrlPagingSlab)},
        {"PAGING", "CTRLPAGINGFUSIONSYNC", "false", "false", "true", "true", "true", OPT_B(ctrlPagingFusionSync)},
        {"PAGING", "ACCEL_TIMER", "500", "500", "0", "0", "0", OPT_I(accelTimer)},
        {"PAGING", "PAGING_LIMIT", "0", "0", "99999", "99999", "99999", OPT_I(pagingLimit)},
        {"PAGING", "RANGEOUTCONTROL", "false", "false", "true", "true", "true", OPT_B(rangeOutControl)},
        {"PAGING", "PAGEPAGING", "false", "false", "true", "true", "true", OPT_B(pagePaging)},
        {"PAGING", "PAGEPAGING_LIMIT", "false", "false", "true", "true", "true", OPT_B(pagePagingLimit)},
        {"PAGING", "PAGEPAGING_SELECTSAMESLICE_SYNC", "false", "false", "true", "true", "true",
         OPT_B(pagePagingSameSliceSync)},
        {"PAGING", "PAGEPAGING_SELECTSAMESLICE_SYNC_TOPPOS", "false", "false", "true", "true", "true",
         OPT_B(pagePagingSameSliceSyncTopPos)},
        {"PAGING", "STUDYLOOP_SINGLEFRAMETIME", "1000", nullptr, "250", "250", nullptr,
         OPT_I(studyLoopSingleFrameTime)},
        {"PAGING", "PAGEPAGING_SELECTSAMESLICE_SYNC_SIZE", "false", "false", "true", "true", "true",
         OPT_B(pagePagingSameSliceSyncSize)},
        {"PAGING", "PAGEPAGING_SELECTSAMESLICE_SYNC_POS", "false", "false", "true", "true", "true",
         OPT_B(pagePagingSameSliceSyncPos)},
        {"PAGING", "PAGEPAGING_SELECTSAMESLICE_SYNC2STACKSERIES", "true", "true", "false", "false", "false",
         OPT_B(pagePagingSameSliceSyncToStackSeries)},
        {"PAGING", "STACKPAGING", "0", "", "page", "3", "page", OPT_I(stackPagingMode)},
        {"PAGING", "HIDEFRAMEMOVE", "false", "false", "true", "true", "true", OPT_B(hideFrameMove)},
        {"PAGING", "HtoF", "true", "true", "false", "false", "false", OPT_B(pagingHtoF)},
        {"PAGING", "LtoR", "true", "true", "false", "false", "false", OPT_B(pagingLtoR)},
        {"PAGING", "PtoA", "true", "true", "false", "false", "false", OPT_B(pagingPtoA)},
        {"PAGING", "SERIESJUMP_CUR", "false", "false", "true", "true", "true", OPT_B(seriesJumpCur)},
        {"PAGING", "SERIESJUMP_ONLYACTIVESTACK", "true", "true", "false", "false", "false",
         OPT_B(seriesJumpOnlyActiveStack)},
        {"PAGING", "SERIESJUMP_SEAMLESS", "true", "true", "false", "false", "false", OPT_B(seriesJumpSeamless)},
    };
    return cases;
}

const std::vector<OptionCase>& zoomCases()
{
    static const std::vector<OptionCase> cases = {
        {"MOUSEWWWL", "WWWLUPDATERANGE", "0", "0", "-7", "-7", "-7", OPT_I(wwwlUpdateRange)},
        {"MOUSEWWWL", "WL_INVERT", "false", "false", "true", "true", "true", OPT_B(wlInvert)},
        {"MOUSEWWWL", "WW_INVERT", "false", "false", "true", "true", "true", OPT_B(wwInvert)},
        {"ZOOM", "ZOOM_COEFFICIENT", "5", "5", "0", "0", "0", OPT_I(zoomCoefficient)},
        {"ZOOM", "TOOLBARZOOM_SPEED", "10", "10", "0", "0", "0", OPT_I(toolBarZoomSpeed)},
        {"ZOOM", "INVERT", "false", "false", "true", "true", "true", OPT_B(zoomInvert)},
        {"ZOOM", "HORIZON", "false", "false", "true", "true", "true", OPT_B(zoomHorizon)},
        {"ZOOM", "POINT_ZOOM", "false", "false", "true", "true", "true", OPT_B(pointZoom)},
        {"ZOOM", "TEMPZOOM", "0", "def", "sync", "2", "sync", OPT_I(tempZoomMode)},
    };
    return cases;
}

// The study opening keys in the order of their save.
mtm::KeyOrder studyOpenOrder()
{
    return optPrefixed(
        "OPTION", {"EVERLOAD_THINSLICE", "OPEN_STUDYWINDOW", "OPEN_REPORT", "RESET_MONITOR_SPLIT",
                   "DEFAULT_MONITOR_SPLIT", "PR1OPENTYPE", "QXPALETTE_IMAGESIZE", "PRSIMAGE", "STEREO_OFFSET_SYNC",
                   "RECONT_FUSION_SCALESYNC", "GAMMA_PARAMETER_INVERSE", "USE_MINIBRW", "DIFFSERIES_RECON",
                   "LAYOUTCHANGEMPRCLOSE", "SAVEPATIENTNAMETITLE", "CHECKPRESENTATIONPASSWD", "SLIDINGSTARTCENTER",
                   "SLIDINGCENTERDISP"});
}

// The paging keys in the order of their save: the top position after the
// position, the frame time never.
mtm::KeyOrder pagingOrder()
{
    return optPrefixed(
        "PAGING", {"PAGINGLOOP", "FASTPAGING", "PAGINGACCEL", "CTRLPAGINGSLAB", "CTRLPAGINGFUSIONSYNC", "ACCEL_TIMER",
                   "PAGING_LIMIT", "RANGEOUTCONTROL", "PAGEPAGING", "PAGEPAGING_LIMIT",
                   "PAGEPAGING_SELECTSAMESLICE_SYNC", "PAGEPAGING_SELECTSAMESLICE_SYNC_SIZE",
                   "PAGEPAGING_SELECTSAMESLICE_SYNC_POS", "PAGEPAGING_SELECTSAMESLICE_SYNC_TOPPOS",
                   "PAGEPAGING_SELECTSAMESLICE_SYNC2STACKSERIES", "STACKPAGING", "HIDEFRAMEMOVE", "HtoF", "LtoR",
                   "PtoA", "SERIESJUMP_CUR", "SERIESJUMP_ONLYACTIVESTACK", "SERIESJUMP_SEAMLESS"});
}

// The message tables and the Japanese language for the tables' defaults.
class ViewerOptions : public ::testing::Test {
protected:
    OptLanguageScope language{"ja"};
};

TEST_F(ViewerOptions, SelectionDraggingAndDisplayDefaults)
{
    optCheckPart(selectionCases(), optTableOrder(selectionCases()));
}

TEST_F(ViewerOptions, PaneControlsAndStacking)
{
    optCheckPart(paneCases(), optTableOrder(paneCases()));
}

TEST_F(ViewerOptions, HistoryReplacementAndSeriesMenus)
{
    optCheckPart(historyCases(), optTableOrder(historyCases()));
}

TEST_F(ViewerOptions, StudyOpeningSavesInItsOwnOrder)
{
    optCheckPart(studyOpenCases(), studyOpenOrder());
}

TEST_F(ViewerOptions, ToolBarButtonsAndSeriesList)
{
    optCheckPart(toolBarCases(), optTableOrder(toolBarCases()));
}

TEST_F(ViewerOptions, PagingSavesTheTopPositionAfterThePosition)
{
    optCheckPart(pagingCases(), pagingOrder());
}

TEST_F(ViewerOptions, MouseWindowingAndZoom)
{
    optCheckPart(zoomCases(), optTableOrder(zoomCases()));
}

std::vector<OptionCase> optAllCases()
{
    std::vector<OptionCase> all;
    for (const auto* part : {&selectionCases(), &paneCases(), &historyCases(), &studyOpenCases(), &toolBarCases(),
                             &pagingCases(), &zoomCases()})
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

// The [OPTION] keys of these settings are written as one run, in the order
// of the settings.
TEST_F(ViewerOptions, TheOptionKeysAreOneRunInTheGroupOrder)
{
    QXImageConf conf;
    optLoad(conf, "");
    mtm::SequenceIni* ini = mtm::saveFresh(conf);
    std::vector<std::string> expected;
    for (const auto* part : {&selectionCases(), &paneCases(), &historyCases(), &studyOpenCases(), &toolBarCases()}) {
        for (const OptionCase& c : *part) {
            if (std::string(c.section) == "OPTION")
                expected.push_back(c.key);
        }
    }
    // The study opening writes in an order of its own.
    const auto open = std::find(expected.begin(), expected.end(), "EVERLOAD_THINSLICE");
    std::vector<std::string> keys;
    ini->getKeyNames(keys, "OPTION", "");
    const auto first = std::find(keys.begin(), keys.end(), "MULTISELMODERELEASE");
    ASSERT_NE(first, keys.end());
    ASSERT_GE(keys.end() - first, static_cast<std::ptrdiff_t>(expected.size()));
    std::vector<std::string> run(first, first + static_cast<std::ptrdiff_t>(expected.size()));
    std::vector<std::string> sortedRun = run;
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedRun.begin(), sortedRun.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedRun, sortedExpected);
    // Up to the study opening, the table order.
    EXPECT_TRUE(std::equal(expected.begin(), open, run.begin()));
}

// Load, save, load, save: both saves give the same text.
TEST_F(ViewerOptions, LoadAndSaveReachAFixedPoint)
{
    for (const std::string& text : {std::string(), optFixture(optAllCases())}) {
        QXImageConf conf;
        optLoad(conf, text);
        const std::string first = mtm::saveFresh(conf)->toText();
        optLoad(conf, first);
        const std::string second = mtm::saveFresh(conf)->toText();
        EXPECT_EQ(first, second);
        EXPECT_FALSE(first.empty());
    }
}

// An ini that records which keys were read and which written.
class OptAuditIni : public IniFileManager {
public:
    std::string getValue(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override
    {
        reads.insert(section + " " + key);
        return IniFileManager::getValue(section, key, defaultValue);
    }
    bool setValue(const std::string& section, const std::string& key, const std::string& value) override
    {
        writes.insert(section + " " + key);
        return IniFileManager::setValue(section, key, value);
    }
    mutable std::set<std::string> reads;
    std::set<std::string> writes;
};

TEST_F(ViewerOptions, OnlyTheEarlierAndTheFrameTimeKeysAreReadAndNeverWritten)
{
    std::set<std::string> audited;
    for (const OptionCase& c : optAllCases())
        audited.insert(std::string(c.section) + " " + c.key);
    audited.insert("OPTION DONT_ADDSTUDY");
    for (const std::string& text : {std::string(), optFixture(optAllCases())}) {
        QXImageConf conf;
        auto ini = std::make_unique<OptAuditIni>();
        ini->parseText(text.data(), static_cast<int>(text.size()));
        OptAuditIni* audit = ini.get();
        conf.adoptIniFile(std::move(ini));
        conf.loadViewerSettings();
        conf.saveViewerSettings();
        std::set<std::string> readOnly;
        std::set<std::string> writtenOnly;
        for (const std::string& k : audited) {
            const bool read = audit->reads.count(k) > 0;
            const bool written = audit->writes.count(k) > 0;
            if (read && !written)
                readOnly.insert(k);
            if (written && !read)
                writtenOnly.insert(k);
            if (text.empty() || k != "OPTION DONT_ADDSTUDY") {
                EXPECT_TRUE(read || written) << k;
            }
        }
        if (text.empty())
            EXPECT_EQ(readOnly, (std::set<std::string>{"OPTION DONT_ADDSTUDY", "PAGING STUDYLOOP_SINGLEFRAMETIME"}));
        else  // CLEARTIMING "sel" decides alone: the earlier key is not read
            EXPECT_EQ(readOnly, (std::set<std::string>{"PAGING STUDYLOOP_SINGLEFRAMETIME"}));
        EXPECT_TRUE(writtenOnly.empty());
    }
}

// One log line for a missing and one for a malformed value, by kind.
TEST_F(ViewerOptions, AMissingOrMalformedValueGivesTheDefaultWithOneLogLine)
{
    struct Case {
        const char* section;
        const char* key;
        const char* malformed;
        const char* defaultValue;
        OptGetter get;
    };
    const Case cases[] = {
        {"OPTION", "STACKCOPY_SELECT", "yes", "true", OPT_B(stackCopySelect)},
        {"OPTION", "DRAGMARGIN", "1O", "10", OPT_I(dragMargin)},
        {"OPTION", "HISTORY_DIVIDE", "3;3", "2,2", OPT_P(historyDivide)},
        {"OPTION", "PR1OPENTYPE", "Sub", "0", OPT_I(prOpenType)},
        {"OPTION", "FUNC_LMBUTTON", "NO_SUCH_COMMAND", "34271", OPT_I(leftButtonCommand)},
        {"ZOOM", "TEMPZOOM", "Sync", "0", OPT_I(tempZoomMode)},
        {"PAGING", "STUDYLOOP_SINGLEFRAMETIME", "1e3", "1000", OPT_I(studyLoopSingleFrameTime)},
    };
    for (const Case& c : cases) {
        for (bool malformed : {false, true}) {
            const std::string text =
                malformed ? std::string("[") + c.section + "]\n" + c.key + "=" + c.malformed + "\n" : std::string();
            QXImageConf conf;
            auto ini = std::make_unique<IniFileManager>();
            ini->parseText(text.data(), static_cast<int>(text.size()));
            IniFile* raw = ini.get();
            conf.adoptIniFile(std::move(ini));
            std::vector<std::string> lines;
            SettingsIo io(raw);
            io.setLogSink([&](int, const std::string& line) { lines.push_back(line); });
            conf.loadViewerOptions(io);
            EXPECT_EQ(c.get(conf), c.defaultValue) << c.key << (malformed ? " malformed" : " missing");
            const std::string tag = std::string("[") + c.section + "] " + c.key + " ";
            const auto count = std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.rfind(tag, 0) == 0; });
            EXPECT_EQ(count, 1) << c.key << (malformed ? " malformed" : " missing");
        }
    }
}

// Pairs of an ini text and what one member loads and its key saves.
struct OptEdgeCase {
    const char* text;
    OptGetter get;
    const char* loaded;
    const char* section;
    const char* key;
    const char* saved;  // null: not looked at
};

void optCheckEdges(const OptEdgeCase* begin, const OptEdgeCase* end)
{
    for (const OptEdgeCase* c = begin; c != end; ++c) {
        QXImageConf conf;
        optLoad(conf, c->text);
        EXPECT_EQ(c->get(conf), c->loaded) << c->text;
        if (c->saved) {
            mtm::SequenceIni* ini = mtm::saveFresh(conf);
            EXPECT_EQ(ini->getValue(c->section, c->key, "<none>"), c->saved) << c->text;
        }
    }
}

TEST_F(ViewerOptions, EdgeCasesOfTheSelectionAndPaneKeys)
{
    const OptEdgeCase cases[] = {
        {"[OPTION]\nDNDOUTPUT_LEFTDRAG=1\nDNDOUTPUT_SHIFTLEFTDRAG=1\n", OPT_I(dndOutputShiftLeftDrag), "0", "OPTION",
         "DNDOUTPUT_LEFTDRAG", "1"},
        {"[OPTION]\nDNDOUTPUT_LEFTDRAG=5\nDNDOUTPUT_SHIFTLEFTDRAG=0\n", OPT_I(dndOutputLeftDrag), "1", "OPTION",
         "DNDOUTPUT_SHIFTLEFTDRAG", "0"},
        {"[OPTION]\nDNDOUTPUT_LEFTDRAG=5\nDNDOUTPUT_SHIFTLEFTDRAG=7\n", OPT_I(dndOutputLeftDrag), "0", "OPTION",
         "DNDOUTPUT_SHIFTLEFTDRAG", "1"},
        {"[OPTION]\nISORATE:MOUSE=true\n", OPT_B(isorateMouseOff), "false", "OPTION", "ISORATE:MOUSE", "true"},
        {"[OPTION]\nDEFAULT_CENTERDRAG=pan\n", OPT_I(configuredDrag[3]), "23", "OPTION", "DEFAULT_CENTERDRAG",
         "zoom"},
        {"[OPTION]\nDEFAULT_LEFTDRAG=zoom\n", OPT_I(configuredDrag[1]), "6", "OPTION", "DEFAULT_RIGHTDRAG", "wwwl"},
        {"[OPTION]\nSHOW_OVERLAY_DEF=hide\n", OPT_I(showLayerDefaults[2]), "2", "OPTION", "SHOW_OVERLAY_DEF", "hide"},
        {"[OPTION]\nSHOW_OVERLAY_DEF=Hide\n", OPT_I(showLayerDefaults[2]), "0", "OPTION", "SHOW_OVERLAY_DEF",
         "nochange"},
        {"[OPTION]\nGRIP=medium\n", OPT_I(gripSize), "1", "OPTION", "GRIP", "small"},
        {"[OPTION]\nZOOM=medium\n", OPT_I(zoomControlSize), "0", "OPTION", "ZOOM", "none"},
        {"", OPT_I(scrollBarPlace), "1", "OPTION", "SCROLLBAR", "left"},
        {"[OPTION]\nSCROLLBAR=Right\n", OPT_I(scrollBarPlace), "0", "OPTION", "SCROLLBAR", "none"},
        {"[OPTION]\nDONT_ADDSTUDY=true\n", OPT_I(clearTiming), "0", "OPTION", "CLEARTIMING", "any"},
        {"", OPT_I(clearTiming), "2", "OPTION", "CLEARTIMING", "add"},
        {"[OPTION]\nCLEARTIMING=sel\nDONT_ADDSTUDY=true\n", OPT_I(clearTiming), "1", "OPTION", "CLEARTIMING", "sel"},
        {"[OPTION]\nCLEARTIMING=sel\n", OPT_I(clearTiming), "1", "OPTION", "DONT_ADDSTUDY", "<none>"},
        {"[OPTION]\nCLEARTIMING=Any\nDONT_ADDSTUDY=true\n", OPT_I(clearTiming), "0", "OPTION", "CLEARTIMING", "any"},
    };
    optCheckEdges(std::begin(cases), std::end(cases));
}

TEST_F(ViewerOptions, EdgeCasesOfTheHistoryOpeningAndToolBarKeys)
{
    const OptEdgeCase cases[] = {
        {"", OPT_I(historyDefaultReplace), "2", "OPTION", "HISTORY_DEFAULTREPLACE", "false"},
        {"[OPTION]\nHISTORY_DEFAULTREPLACE=TRUE\n", OPT_I(historyDefaultReplace), "2", "OPTION",
         "HISTORY_DEFAULTREPLACE", "false"},
        {"[OPTION]\nHISTORY_DEFAULTREPLACE=true\n", OPT_I(historyDefaultReplace), "1", "OPTION",
         "HISTORY_DEFAULTREPLACE", "true"},
        {"[OPTION]\nHISTORY_DIVIDE=0,0\n", OPT_P(historyDivide), "1,1", "OPTION", "HISTORY_DIVIDE", "1,1"},
        {"[OPTION]\nHISTORY_DIVIDE=-4,6\n", OPT_P(historyDivide), "1,6", "OPTION", "HISTORY_DIVIDE", "1,6"},
        {"[OPTION]\nPR1OPENTYPE=stack\n", OPT_I(prOpenType), "0", "OPTION", "PR1OPENTYPE", "stack"},
        {"[OPTION]\nPR1OPENTYPE=Sub\n", OPT_I(prOpenType), "0", "OPTION", "PR1OPENTYPE", "stack"},
        {"[OPTION]\nOPEN_REPORT=has\n", OPT_I(openReport), "2", "OPTION", "OPEN_REPORT", "has"},
        {"", OPT_I(openReport), "0", "OPTION", "OPEN_REPORT", ""},
        {"[OPTION]\nFUNC_LMBUTTON=NO_SUCH_COMMAND\n", OPT_I(leftButtonCommand), "34271", "OPTION", "FUNC_LMBUTTON",
         "SEND_IMAGE"},
        {"[OPTION]\nFUNC_RMBUTTON=NO_SUCH_COMMAND\n", OPT_I(rightButtonCommand), "0", "OPTION", "FUNC_RMBUTTON", ""},
        {"[OPTION]\nFUNC_RMBUTTON=send_image\n", OPT_I(rightButtonCommand), "0", "OPTION", "FUNC_RMBUTTON", ""},
        {"[TOOLBAR]\nSIZE=small\n", OPT_I(toolBarSize), "0", "TOOLBAR", "SIZE", "small"},
        {"[TOOLBAR]\nSIZE=EXTRA\n", OPT_I(toolBarSize), "0", "TOOLBAR", "SIZE", "small"},
        {"[TOOLBAR]\nLABEL:4=Fourth\n", OPT_S(toolBarLabels[2]), "", "TOOLBAR", "LABEL:4", "<none>"},
    };
    optCheckEdges(std::begin(cases), std::end(cases));
}

TEST_F(ViewerOptions, EdgeCasesOfThePagingAndZoomKeys)
{
    const OptEdgeCase cases[] = {
        {"[PAGING]\nSTACKPAGING=True\n", OPT_I(stackPagingMode), "0", "PAGING", "STACKPAGING", ""},
        {"[PAGING]\nSTACKPAGING=true\n", OPT_I(stackPagingMode), "1", "PAGING", "STACKPAGING", "true"},
        {"[PAGING]\nSTACKPAGING=line\n", OPT_I(stackPagingMode), "2", "PAGING", "STACKPAGING", "line"},
        {"[PAGING]\nSTACKPAGING=moveto\n", OPT_I(stackPagingMode), "4", "PAGING", "STACKPAGING", "moveto"},
        {"[PAGING]\nSTUDYLOOP_SINGLEFRAMETIME=40\n", OPT_I(studyLoopSingleFrameTime), "40", "PAGING",
         "STUDYLOOP_SINGLEFRAMETIME", "<none>"},
        {"", OPT_I(tempZoomMode), "0", "ZOOM", "TEMPZOOM", "def"},
        {"[ZOOM]\nTEMPZOOM=def\n", OPT_I(tempZoomMode), "0", "ZOOM", "TEMPZOOM", "def"},
        {"[ZOOM]\nTEMPZOOM=Sync\n", OPT_I(tempZoomMode), "0", "ZOOM", "TEMPZOOM", "def"},
        {"[ZOOM]\nTEMPZOOM=simple\n", OPT_I(tempZoomMode), "1", "ZOOM", "TEMPZOOM", "simple"},
        {"[ZOOM]\nTOOLBARZOOM_SPEED=-3\n", OPT_I(toolBarZoomSpeed), "-3", "ZOOM", "TOOLBARZOOM_SPEED", "-3"},
    };
    optCheckEdges(std::begin(cases), std::end(cases));
}

TEST_F(ViewerOptions, AKeptFrameTimeStaysInTheFileThroughASave)
{
    QXImageConf conf;
    IniFileManager* ini = optLoad(conf, "[PAGING]\nSTUDYLOOP_SINGLEFRAMETIME=40\n");
    conf.studyLoopSingleFrameTime = 75;
    conf.saveViewerSettings();
    EXPECT_EQ(ini->getValue("PAGING", "STUDYLOOP_SINGLEFRAMETIME", ""), "40");
}

TEST_F(ViewerOptions, AnEditedCloseIsSavedAtOnceAndInForceAfterTheNextLoad)
{
    QXImageConf conf;
    IniFileManager* ini = optLoad(conf, "[OPTION]\nSERIES_CLOSE=false\nSERIES_RELAYOUT=false\n");
    conf.seriesCloseToSave = true;
    conf.saveViewerSettings();
    EXPECT_EQ(ini->getValue("OPTION", "SERIES_CLOSE", ""), "true");
    EXPECT_EQ(ini->getValue("OPTION", "SERIES_RELAYOUT", ""), "false");
    EXPECT_FALSE(conf.seriesClose);
    conf.loadViewerSettings();
    EXPECT_TRUE(conf.seriesClose);
    EXPECT_TRUE(conf.seriesCloseToSave);
    EXPECT_FALSE(conf.seriesRelayout);
}

TEST(ViewerOptionsLanguage, TheFixedPitchFontAndTheNameTitleFollowTheLanguage)
{
    const struct {
        const char* code;
        const char* font;
        const char* title;
    } cases[] = {{"ja", "90,400,0,1,0,ＭＳ ゴシック", "true"}, {"en", "90,400,0,1,0,MS UI Gothic", "false"}};
    for (const auto& c : cases) {
        OptLanguageScope language(c.code);
        QXImageConf conf;
        conf.loadLocalizedDefaults();
        optLoad(conf, "[OPTION]\nSAVEPATIENTNAMETITLE=true\n");
        EXPECT_EQ(conf.seriesMenuFixPitchFont, c.font) << c.code;
        EXPECT_EQ(optFlag(conf.savePatientNameTitle), c.title) << c.code;
        mtm::SequenceIni* ini = mtm::saveFresh(conf);
        EXPECT_EQ(ini->getValue("OPTION", "SAVEPATIENTNAMETITLE", ""), c.title) << c.code;
        EXPECT_EQ(ini->getValue("STUDY_SERIES_LISTMENU", "SERIESDRAW_MN_FXPITCH_SIZE", ""), c.font) << c.code;
    }
}

TEST_F(ViewerOptions, OneLayoutPresetListAcrossReloads)
{
    QXImageConf conf;
    optLoad(conf, "[LAYOUTPRESET]\nLABEL:1=CT\nDIVIDE:1=2,2\n");
    LayoutPresetCtrl* list = conf.layoutPresets.get();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries().size(), 2u);
    optLoad(conf, "[LAYOUTPRESET]\nLABEL:1=MR\n");
    EXPECT_EQ(conf.layoutPresets.get(), list);
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(list->entries()[0].second, "MR");
    mtm::SequenceIni* ini = mtm::saveFresh(conf);
    EXPECT_EQ(ini->getValue("LAYOUTPRESET", "LABEL:1", ""), "MR");
    EXPECT_FALSE(ini->hasKey("LAYOUTPRESET", "DIVIDE:1"));
}

// The save through the settings object writes the work folder's viewer ini
// and nothing else, replacing the file by a new one.
TEST_F(ViewerOptions, TheSaveWritesOnlyTheWorkFoldersIniThroughARename)
{
    TempDir dir;
    ConfTestHost host(dir);
    const std::filesystem::path own = std::filesystem::path(host.work) / "QXUser.ini";
    dir.write("work/QXUser.ini", optFixture(optAllCases()));
    QXImageConf conf;
    conf.setHost(&host);
    ASSERT_TRUE(conf.load());
    struct stat before {};
    ASSERT_EQ(::stat(own.c_str(), &before), 0);
    ASSERT_TRUE(conf.save(""));
    struct stat after {};
    ASSERT_EQ(::stat(own.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (e.is_regular_file())
            files.push_back(std::filesystem::relative(e.path(), dir.path()).string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"work/QXUser.ini"});
    const std::string saved = TempDir::read(own);
    EXPECT_NE(saved.find("SERIESJUMP_SEAMLESS=false"), std::string::npos);
    // The frame time is never written: the file keeps the value it held.
    EXPECT_NE(saved.find("STUDYLOOP_SINGLEFRAMETIME=250"), std::string::npos);
}

#undef OPT_B
#undef OPT_I
#undef OPT_P
#undef OPT_S

} // namespace

namespace mtm {

std::string optionsStretchFixture()
{
    return optFixture(optAllCases());
}

KeyOrder optionsSaveOrder()
{
    return joinOrders({optTableOrder(selectionCases()), optTableOrder(paneCases()), optTableOrder(historyCases()),
                       studyOpenOrder(), optTableOrder(toolBarCases()), pagingOrder(), optTableOrder(zoomCases())});
}

} // namespace mtm
