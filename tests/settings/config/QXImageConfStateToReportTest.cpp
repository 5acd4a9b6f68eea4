// The viewer settings from the tool shapes of [STATE] to the presentation-
// state, report and ECG display. Each table is written from the settings'
// key tables: a legal non-default value with what the member shows, the
// default, and the texts the save writes (none for a key never written).

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "settings/config/SettingsIo.h"
#include "settings/profile/ProfileList.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mtm {
namespace {

using StrCase = SavedCase;

#define STR_B(m) [](C c) { return boolText(c.m); }
#define STR_I(m) [](C c) { return std::to_string(c.m); }
#define STR_COL(m) [](C c) { return colorText(c.m); }

std::string strName(const char* const* names, int count, int n)
{
    return n >= 0 && n < count ? names[n] : "?";
}

std::vector<StrCase> shapeCases()
{
    static const char* const selAreas[] = {"single", "doubleV", "fource"};
    static const char* const shutters[] = {"rect", "circle", "polygon"};
    static const char* const loops[] = {"stop", "loop", "turn"};
    return {
        {"STATE", "HISTGRAM_MODE", "HISTGRAM_POLYGON", [](C c) { return std::to_string(c.histogramShape); }, "0",
         "HISTGRAM_RECT", "HISTGRAM_POLYGON"},
        {"STATE", "SELAREA_MODE", "fource", [](C c) { return strName(selAreas, 3, c.selAreaMode); }, "single",
         "single", "fource"},
        {"STATE", "SHUTTER_MODE", "circle",
         [](C c) { return strName(shutters, 3, c.shutterShape) + " " + std::to_string(c.shutterTool); }, "rect 51",
         "rect", "circle"},
        {"STATE", "AUTOPAGINGLOOP", "turn", [](C c) { return strName(loops, 3, c.autoPagingLoopMode); }, "loop", "loop",
         "turn"},
        {"STATE", "SHOW_WWWLAREA", "true", STR_B(showWwwlArea), "false", "false", "true"},
        {"STATE", "SLIDELAYOUT", "hd", STR_I(slideLayout), "0", "", "hd"},
        {"STATE", "SQUARELAYOUT", "true", STR_I(slideLayout), "0", "false", "false"},
        {"STATE", "SLIDE35MM", "true", STR_I(slideLayout), "0", "false", "false"},
    };
}

std::vector<StrCase> paneCases()
{
    std::vector<StrCase> out;
    const auto flag = [&out](const char* key, Get get, bool def) {
        out.push_back({"STATE", key, def ? "false" : "true", std::move(get), def ? "true" : "false",
                       def ? "true" : "false", def ? "false" : "true"});
    };
    flag("SHOW_OVERLAY", STR_B(showOverlay), true);
    flag("USE_PRINTOVERLAY", STR_B(usePrintOverlay), false);
    out.push_back({"STATE", "OVERLAY_INDEX", "4", STR_I(overlayIndex), "0", "0", "4"});
    flag("OVERLAY_SPECIFIC", STR_B(overlaySpecific), false);
    flag("OVERLAY_ALLPANEL", STR_B(overlayAllPanel), false);
    flag("OVERLAY_DENT", STR_B(overlayDent), true);
    flag("SHOW_SHUTTER", STR_B(showShutter), false);
    flag("SHOW_KEYIMAGENOTE", STR_B(showKeyImageNote), true);
    flag("SHOW_CURVE", STR_B(showCurve), true);
    flag("SHOW_REFERENCELINE", STR_B(showReferenceLine), true);
    flag("REFERENCELINE_CURRENT", STR_B(referenceLineCurrent), true);
    flag("REFERENCELINE_SELECT", STR_B(referenceLineSelect), true);
    flag("REFERENCELINE_LIMIT", STR_B(referenceLineLimit), true);
    flag("REFERENCELINE_ALL", STR_B(referenceLineAll), false);
    flag("REFERENCELINE_RECT", STR_B(referenceLineRect), false);
    flag("SHOW_ANNOTATION", STR_B(showAnnotation), true);
    flag("SHOW_GSPS_ANNOTATION", STR_B(showGspsAnnotation), true);
    flag("SHOW_SR_ANNOTATION", STR_B(showSrAnnotation), true);
    flag("SHOW_PERFUSION_ANALYSIS_ROITATION", STR_B(showPerfusionRoi), true);
    flag("SHOW_HISTGRAM", STR_B(showHistogram), false);
    out.push_back({"STATE", "SHOW_DICOMOVERLAY", "roi", STR_I(showDicomOverlay), "3", "true", "roi"});
    out.push_back({"STATE", "ANNONYMOUSE", "2", STR_I(anonymousDisplay), "0", "0", "2"});
    return out;
}

std::vector<StrCase> registrationCases()
{
#define STR_R(m) [](C c) { return std::to_string(c.registration.m); }
    return {
        {"REGISTRATION", "SoftSimilarity", "4", STR_R(softSimilarity), "2", nullptr, nullptr},
        {"REGISTRATION", "SoftPyramidLevels", "6", STR_R(softPyramidLevels), "5", nullptr, nullptr},
        {"REGISTRATION", "SoftMaxPyramidLevel", "7", STR_R(softMaxPyramidLevel), "5", nullptr, nullptr},
        {"REGISTRATION", "SoftMaxIterations", "9", STR_R(softMaxIterations), "5", nullptr, nullptr},
        {"REGISTRATION", "SoftSimilaritySubSampling", "1", STR_R(softSimilaritySubSampling), "2", nullptr, nullptr},
        {"REGISTRATION", "SoftVolumeSubSampling", "4", STR_R(softVolumeSubSampling), "2", nullptr, nullptr},
        {"REGISTRATION", "RigidSimilarity", "1", STR_R(rigidSimilarity), "2", nullptr, nullptr},
        {"REGISTRATION", "RigidPyramidLevels", "2", STR_R(rigidPyramidLevels), "3", nullptr, nullptr},
        {"REGISTRATION", "RigidMaxPyramidLevel", "4", STR_R(rigidMaxPyramidLevel), "3", nullptr, nullptr},
        {"REGISTRATION", "RigidMaxIterations", "250", STR_R(rigidMaxIterations), "500", nullptr, nullptr},
        {"REGISTRATION", "RigidSimilaritySubSampling", "3", STR_R(rigidSimilaritySubSampling), "2", nullptr,
         nullptr},
        {"REGISTRATION", "RigidVolumeSubSampling", "3", STR_R(rigidVolumeSubSampling), "2", nullptr, nullptr},
        {"REGISTRATION", "SearchSteps", "5", STR_R(searchSteps), "3", nullptr, nullptr},
        {"REGISTRATION", "GridSpacing", "90.5", [](C c) { return realText(c.registration.gridSpacing); }, "180",
         nullptr, nullptr},
        {"REGISTRATION", "TransfoType", "1", [](C c) { return std::to_string(int(c.registration.transformType)); },
         "3", nullptr, nullptr},
        {"REGISTRATION", "RigidRegQuality", "2", STR_R(rigidQuality), "0", nullptr, nullptr},
        {"REGISTRATION", "SoftRegQuality", "0", STR_R(softQuality), "1", nullptr, nullptr},
        {"REGISTRATION", "OutPutPath", "/data/reg", [](C c) { return c.registration.outputPath; }, "", nullptr,
         nullptr},
    };
#undef STR_R
}

std::vector<StrCase> sceneCases()
{
    return {
        {"MPR", "PID_OVERLAY", "true", [](C c) { return boolText(c.profiles->mprPidOverlay); }, "false", nullptr,
         nullptr},
        {"SCENE", "LABELMASTER", "head<BR>chest", [](C c) { return std::to_string(c.sceneLabels.size()); }, "0", "",
         "head<BR>chest"},
        {"STACK_SIMILAR_SERIES", "SHOW_RESULT_FACTOR", "3", STR_I(similarSeriesResultFactor), "0", "0", "3"},
    };
}

// The cardiac keys are never written; the two biplane keys always are (as
// false here: this program runs standalone).
std::vector<StrCase> biplaneCases()
{
    return {
        {"CARDIO_ANALYSIS", "USE_CORONARY_AND_LV", "true", STR_B(cardioCoronaryAndLv), "false", nullptr, nullptr},
        {"CARDIO_ANALYSIS", "USE_RV", "true", STR_B(cardioRv), "false", nullptr, nullptr},
        {"CARDIO_ANALYSIS", "IS_CARDIO_BIPLANE", "true", STR_B(cardioBiplane), "false", nullptr, nullptr},
        {"CARDIO_ANALYSIS", "USE_STENOSIS_CAL", "true", STR_B(cardioStenosisCalc), "false", nullptr, nullptr},
        {"CARDIO_ANALYSIS", "IS_CARDIO_AUTOCALL", "false", STR_B(cardioAutoCall), "true", nullptr, nullptr},
        {"CARDIO_ANALYSIS", "OUTPUT_RESIZE", "true", STR_B(cardioOutputResize), "false", nullptr, nullptr},
        {"CARDIO_ANALYSIS", "OUTPUT_RESIZE_WIDTH", "640", STR_I(cardioOutputWidth), "0", nullptr, nullptr},
        {"CARDIO_ANALYSIS", "OUTPUT_RESIZE_HEIGHT", "480", STR_I(cardioOutputHeight), "0", nullptr, nullptr},
        {"BIPLANE", "KEEP_BIPLANE_STATE", "false", STR_B(keepBiplaneState), "false", "false", "false"},
        {"BIPLANE", "USE_BIPLANE", "false", STR_B(useBiplane), "false", "false", "false"},
    };
}

std::vector<StrCase> storageCases()
{
    return {
        {"ADDSTORAGE_INFO", "USE", "true", STR_B(addStorageUse), "false", "false", "true"},
        {"ADDSTORAGE_INFO", "USE_REQ", "false", STR_B(addStorageUseRequest), "true", "true", "false"},
        {"ADDSTORAGE_INFO", "INTERVAL", "30", STR_I(addStorageInterval), "60", "60", "30"},
        {"ADDSTORAGE_INFO", "USE_LABEL", "false", STR_B(addStorageUseLabel), "true", "true", "false"},
        {"ADDSTORAGE_INFO", "LABEL_SIZE", "3", STR_I(addStorageLabelSize), "2", "2", "3"},
        {"ADDSTORAGE_INFO", "AUTO_UPDATE", "false", STR_B(addStorageAutoUpdate), "true", "true", "false"},
        {"ADDSTORAGE_INFO", "USE_BORDER", "false", STR_B(addStorageUseBorder), "true", "true", "false"},
        {"ADDSTORAGE_INFO", "ADDSTORAGE_COLOR", "1,2,3", STR_COL(addStorageColor), "255,255,0", "255,255,0",
         "1,2,3"},
        {"ADDSTORAGE_INFO", "ADDSTORAGE_ACQUIRED_COLOR", "4,5,6", STR_COL(addStorageAcquiredColor), "64,255,0",
         "64,255,0", "4,5,6"},
        {"ADDSTORAGE_INFO", "USE_LABEL_AUTOHIDE", "true", STR_B(addStorageLabelAutoHide), "false", "false", "true"},
        {"ADDSTORAGE_INFO", "LABEL_AUTOHIDE_TIME", "9", STR_I(addStorageLabelAutoHideTime), "5", "5", "9"},
    };
}

std::vector<StrCase> readingCases()
{
#define STR_P(n) [](C c) { return c.readingStateNamePatterns[n]; }
    return {
        {"BSDS", "USE_PROFILESORT", "true", STR_B(useProfileSort), "false", "false", "true"},
        {"OPTION", "PRESS_FOCUSSTACKONLY", "true", STR_B(pressFocusStackOnly), "false", "false", "true"},
        {"OPTION", "RECON_FOCUSSTACKONLY", "true", STR_B(reconFocusStackOnly), "false", "false", "true"},
        {"OPTION", "ROTATION_FOCUSSTACKONLY", "true", STR_B(rotationFocusStackOnly), "false", "false", "true"},
        {"OPTION", "COLORLUT_FOCUSSTACKONLY", "true", STR_B(colorLutFocusStackOnly), "false", "false", "true"},
        {"OPTION", "FILTER_FOCUSSTACKONLY", "true", STR_B(filterFocusStackOnly), "false", "false", "true"},
        {"OPTION", "PRS_FILENAME", "USER", STR_P(0), "SAVEDATE USER PNAME", "SAVEDATE USER PNAME", "USER"},
        {"OPTION", "PR1_FILENAME", "SERIESNO", STR_P(1), "SAVEDATE USER PNAME STUDYDATE SERIESNO MODALITY BODYPARTS",
         "SAVEDATE USER PNAME STUDYDATE SERIESNO MODALITY BODYPARTS", "SERIESNO"},
        {"OPTION", "TF_PRS_FILENAME", "PNAME", STR_P(2), "SAVEDATE PNAME", "SAVEDATE PNAME", "PNAME"},
        {"OPTION", "TF_PR1_FILENAME", "MODALITY", STR_P(3), "STUDYDATE SERIESNO MODALITY BODYPARTS",
         "STUDYDATE SERIESNO MODALITY BODYPARTS", "MODALITY"},
    };
#undef STR_P
}

// [GSPS] as the common settings enable it.
std::vector<StrCase> gspsCases()
{
    return {
        {"GSPS", "USE_GSPS_AUTO", "true", STR_B(gspsAuto), "false", "false", "true"},
        {"GSPS", "USE_GSPS_COLOR", "true", STR_B(gspsUseColor), "false", "false", "true"},
        {"GSPS", "GSPS_COLOR", "10,20,30", STR_COL(gspsColor), "255,255,255", "255,255,255", "10,20,30"},
        {"GSPS", "SHOW_ANT_STACK", "true", STR_B(gspsAntStack), "false", "false", "true"},
        {"GSPS", "ANT_DEFAULT_SHOW", "false", STR_B(gspsAntDefaultShow), "true", "true", "false"},
        {"GSPS", "SHOW_ANT_ACTIVE", "false", STR_B(gspsAntActive), "true", "true", "false"},
    };
}

std::vector<StrCase> reportCases()
{
    return {
        {"ECG", "GRID", "0", STR_I(ecgGrid), "1", "1", "0"},
        {"ECG", "COLOR", "2", STR_I(ecgColor), "0", "0", "2"},
        {"ECG", "CALIPER", "1", STR_I(ecgCaliper), "0", "0", "1"},
        {"ECG", "ANT_SHOW", "false", STR_B(ecgAntShow), "true", "true", "false"},
        {"ECG", "ANT_COLOR", "7,8,9", STR_COL(ecgAntColor), "0,255,0", "0,255,0", "7,8,9"},
        {"ECG", "ANT_WIDTH", "3", STR_I(ecgAntWidth), "2", "2", "3"},
        {"ECG", "ANT_FONTSIZE", "120", STR_I(ecgAntFontSize), "160", "160", "120"},
        {"SR", "USE_SR_AUTO", "true", STR_B(srAuto), "false", "false", "true"},
        {"SR", "USE_SR_COLOR", "true", [](C c) { return colorText(c.srDrawColor); }, "255,255,255", "false", "true"},
        {"SR", "SR_COLOR", "1,1,1", STR_COL(srColor), "255,255,255", "255,255,255", "1,1,1"},
        {"SR", "SHOW_ANT_STACK", "true", STR_B(srAntStack), "false", "false", "true"},
        {"SR", "ANT_DEFAULT_SHOW", "false", STR_B(srAntDefaultShow), "true", "true", "false"},
        {"SR", "SHOW_ANT_ACTIVE", "false", STR_B(srAntActive), "true", "true", "false"},
        {"SR", "SHOW_ANT_TYPE", "POLYLINE", [](C c) { return util::join(c.srGraphicTypes, "|"); },
         "POINT|MULTIPOINT|POLYLINE|CIRCLE|ELLIPSE", "POINT,MULTIPOINT,POLYLINE,CIRCLE,ELLIPSE", "POLYLINE"},
    };
}
#undef STR_B
#undef STR_I
#undef STR_COL

// Some keys load through another member than their own: the value a case
// loads when set alone.
std::string strLoadedAlone(const StrCase& c)
{
    const std::string key = c.key;
    if (key == "HISTGRAM_MODE")
        return "3";
    if (key == "SHUTTER_MODE")
        return "circle 53";
    if (key == "SLIDELAYOUT")
        return "3";
    if (key == "SQUARELAYOUT")
        return "1";
    if (key == "SLIDE35MM")
        return "4";
    if (key == "SHOW_DICOMOVERLAY")
        return "2";
    if (key == "LABELMASTER")
        return "2";
    if (key == "GridSpacing")
        return "90.5";
    if (key == "USE_SR_COLOR")
        return "255,255,255";  // SR_COLOR is white without its key
    return c.value;
}

std::string strFixture(const std::vector<StrCase>& cases, const std::set<std::string>& leftOut = {})
{
    return sectionFixture(cases, [](const StrCase& c) { return std::string(c.value); }, leftOut);
}

// Defaults, each key alone, the whole fixture and the saves of both.
void strCheck(const std::vector<StrCase>& cases, ConfHost* host = nullptr, const std::string& fixtureExtra = "",
              const std::set<std::string>& leftOutOfFixture = {})
{
    const KeyOrder order = savedCaseOrder(cases);
    {
        QXImageConf conf;
        conf.setHost(host);
        loadText(conf, "");
        for (const StrCase& c : cases)
            EXPECT_EQ(c.get(conf), c.defaultValue) << c.key << " default";
        SequenceIni* ini = saveFresh(conf);
        for (const StrCase& c : cases) {
            if (c.savedDefault)
                EXPECT_EQ(valueOf(*ini, c.section, c.key), c.savedDefault) << c.key << " default saved";
            else
                EXPECT_FALSE(ini->hasKey(c.section, c.key)) << c.key << " is never written";
        }
        checkWrittenInOrder(*ini, order, "defaults");
    }
    for (const StrCase& c : cases) {
        QXImageConf conf;
        conf.setHost(host);
        loadText(conf, std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        EXPECT_EQ(c.get(conf), strLoadedAlone(c)) << c.key << "=" << c.value;
    }
    QXImageConf conf;
    conf.setHost(host);
    loadText(conf, strFixture(cases, leftOutOfFixture) + fixtureExtra);
    SequenceIni* ini = saveFresh(conf);
    for (const StrCase& c : cases) {
        if (leftOutOfFixture.count(c.key))
            continue;
        if (c.savedValue)
            EXPECT_EQ(valueOf(*ini, c.section, c.key), c.savedValue) << c.key << " saved";
        else
            EXPECT_FALSE(ini->hasKey(c.section, c.key)) << c.key << " is never written";
    }
    checkWrittenInOrder(*ini, order, "values");
}

// A host with the beta mode off in its start-up ini, and with the common
// settings enabling [GSPS] when asked.
struct StrHost {
    explicit StrHost(bool beta = false, bool gsps = false) : host(dir)
    {
        host.startup.setBool("MODE", "MERIDAL_BETA", beta);
        if (gsps)
            host.common.setBool("OPTION", "ENABLE_GSPS_SETTING", true);
    }
    TempDir dir;
    ConfTestHost host;
};

TEST(QXImageConfStateToReport, ToolShapesPanelsAndSlideLayout)
{
    // In the fixture SLIDELAYOUT=hd wins, and the derived keys follow it.
    strCheck(shapeCases());
}

TEST(QXImageConfStateToReport, SidePanelsFollowTheBetaMode)
{
    const std::string text = "[STATE]\nSHOW_HISTORY=false\nSHOW_THUMBNAIL=true\nSHOW_ACCORDION=true\n";
    {
        StrHost off(false);
        QXImageConf conf;
        conf.setHost(&off.host);
        loadText(conf, "");
        EXPECT_FALSE(conf.betaMode);
        EXPECT_TRUE(conf.showHistoryPanel);
        EXPECT_FALSE(conf.showThumbnailPanel);
        EXPECT_FALSE(conf.showAccordionPanel);
        loadText(conf, text);
        EXPECT_FALSE(conf.showHistoryPanel);
        EXPECT_TRUE(conf.showThumbnailPanel);
        EXPECT_TRUE(conf.showAccordionPanel);
        IniFileManager* ini = saveFresh(conf);
        const std::vector<std::string> state = keysOf(*ini, "STATE");
        const auto at = [&](const char* key) { return std::find(state.begin(), state.end(), key) - state.begin(); };
        EXPECT_LT(at("AUTOPAGINGLOOP"), at("SHOW_HISTORY"));
        EXPECT_LT(at("SHOW_HISTORY"), at("SHOW_THUMBNAIL"));
        EXPECT_LT(at("SHOW_THUMBNAIL"), at("SHOW_ACCORDION"));
        EXPECT_LT(at("SHOW_ACCORDION"), at("SHOW_WWWLAREA"));
        EXPECT_EQ(valueOf(*ini, "STATE", "SHOW_THUMBNAIL"), "true");
    }
    for (bool fromFile : {true, false}) {
        // The start-up ini's default is the beta mode.
        StrHost on(true);
        if (!fromFile)
            on.host.startup.removeSection("MODE", false);
        QXImageConf conf;
        conf.setHost(&on.host);
        loadText(conf, text);
        EXPECT_TRUE(conf.betaMode);
        EXPECT_FALSE(conf.showHistoryPanel);
        EXPECT_FALSE(conf.showThumbnailPanel);
        EXPECT_FALSE(conf.showAccordionPanel);
        // The save leaves the three keys as the file has them.
        conf.saveViewerSettings();
        EXPECT_EQ(valueOf(*conf.getIniFile(), "STATE", "SHOW_HISTORY"), "false");
        EXPECT_EQ(valueOf(*conf.getIniFile(), "STATE", "SHOW_THUMBNAIL"), "true");
        IniFileManager* fresh = saveFresh(conf);
        EXPECT_FALSE(fresh->hasKey("STATE", "SHOW_HISTORY"));
        EXPECT_FALSE(fresh->hasKey("STATE", "SHOW_THUMBNAIL"));
        EXPECT_FALSE(fresh->hasKey("STATE", "SHOW_ACCORDION"));
        EXPECT_TRUE(fresh->hasKey("STATE", "SHOW_WWWLAREA"));
    }
}

struct StrEdge {
    const char* text;
    Get get;
    const char* loaded;
    const char* section;
    const char* key;
    const char* saved;  // null: not looked at
};

void strCheckEdges(const std::vector<StrEdge>& edges, ConfHost* host = nullptr)
{
    for (const StrEdge& e : edges) {
        QXImageConf conf;
        conf.setHost(host);
        loadText(conf, e.text);
        EXPECT_EQ(e.get(conf), e.loaded) << e.text;
        if (e.saved) {
            IniFileManager* ini = saveFresh(conf);
            EXPECT_EQ(valueOf(*ini, e.section, e.key), e.saved) << e.text;
        }
    }
}

TEST(QXImageConfStateToReport, EdgeCasesOfTheStateKeys)
{
    const auto shape = [](C c) { return std::to_string(c.histogramShape) + (c.histogramCircle ? " circle" : ""); };
    const auto shutter = [](C c) { return std::to_string(c.shutterShape) + " " + std::to_string(c.shutterTool); };
    const auto layout = [](C c) { return std::to_string(c.slideLayout); };
    strCheckEdges({
        {"[STATE]\nHISTGRAM_MODE=HISTGRAM_FREE\n", shape, "2", "STATE", "HISTGRAM_MODE", "HISTGRAM_FREE"},
        {"[STATE]\nHISTGRAM_MODE=HISTGRAM_CIRCLE\n", shape, "1 circle", "STATE", "HISTGRAM_MODE", "HISTGRAM_CIRCLE"},
        {"[STATE]\nHISTGRAM_MODE=oval\n", shape, "0", "STATE", "HISTGRAM_MODE", "HISTGRAM_RECT"},
        {"[STATE]\nSHUTTER_MODE=polygon\n", shutter, "2 52", "STATE", "SHUTTER_MODE", "polygon"},
        {"[STATE]\nSHUTTER_MODE=ellipse\n", shutter, "0 51", "STATE", "SHUTTER_MODE", "rect"},
        {"[STATE]\nAUTOPAGINGLOOP=bounce\n", [](C c) { return std::to_string(c.autoPagingLoopMode); }, "1", "STATE",
         "AUTOPAGINGLOOP", "loop"},
        {"[STATE]\nAUTOPAGINGLOOP=stop\n", [](C c) { return std::to_string(c.autoPagingLoopMode); }, "0", "STATE",
         "AUTOPAGINGLOOP", "stop"},
        {"[STATE]\nSELAREA_MODE=double\n", [](C c) { return std::to_string(c.getSelAreaCount()); }, "1", "STATE",
         "SELAREA_MODE", "single"},
        {"[STATE]\nSELAREA_MODE=doubleV\n", [](C c) { return std::to_string(c.getSelAreaCount()); }, "2", "STATE",
         "SELAREA_MODE", "doubleV"},
        {"[STATE]\nSQUARELAYOUT=true\n", layout, "1", "STATE", "SLIDELAYOUT", "square"},
        {"[STATE]\nSQUARELAYOUT=true\n", layout, "1", "STATE", "SQUARELAYOUT", "true"},
        {"[STATE]\nSQUARELAYOUT=true\n", layout, "1", "STATE", "SLIDE35MM", "false"},
        {"[STATE]\nSLIDE35MM=true\n", layout, "4", "STATE", "SLIDELAYOUT", "35 mm"},
        {"[STATE]\nSLIDELAYOUT=35 mm\nSQUARELAYOUT=true\n", layout, "4", "STATE", "SLIDE35MM", "true"},
        {"[STATE]\nSLIDELAYOUT=HD\nSLIDE35MM=true\n", layout, "4", "STATE", "SLIDELAYOUT", "35 mm"},
        {"[STATE]\nSHOW_DICOMOVERLAY=false\n", [](C c) { return std::to_string(c.showDicomOverlay); }, "3", "STATE",
         "SHOW_DICOMOVERLAY", "true"},
    });
    QXImageConf conf;
    loadText(conf, "[STATE]\nHISTGRAM_MODE=HISTGRAM_CIRCLE\n");
    conf.histogramShape = 7;
    EXPECT_EQ(valueOf(*saveFresh(conf), "STATE", "HISTGRAM_MODE"), "HISTGRAM_CIRCLE");
    conf.histogramCircle = false;
    EXPECT_EQ(valueOf(*saveFresh(conf), "STATE", "HISTGRAM_MODE"), "HISTGRAM_RECT");
    conf.slideLayout = 9;
    conf.showDicomOverlay = 8;
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "STATE", "SLIDELAYOUT"), "");
    EXPECT_EQ(valueOf(*ini, "STATE", "SHOW_DICOMOVERLAY"), "");
}

TEST(QXImageConfStateToReport, DisplaySwitchesOfThePanes)
{
    strCheck(paneCases());
    QXImageConf conf;
    conf.appStereoDisplay = true;
    conf.anonymousRunTime = 5;
    loadText(conf, "[STATE]\nANNONYMOUSE=1\n");
    EXPECT_TRUE(conf.stereoDisplay);
    EXPECT_EQ(conf.anonymousRunTime, 0);
    EXPECT_EQ(conf.anonymousDisplay, 1);
}

TEST(QXImageConfStateToReport, RegistrationParametersAreReadAndNeverWritten)
{
    StrHost h;
    std::vector<StrCase> cases = registrationCases();
    // With a work folder the default output goes into it.
    const std::string defaultPath = h.host.work + "Registration";
    for (StrCase& c : cases) {
        if (std::strcmp(c.key, "OutPutPath") == 0)
            c.defaultValue = defaultPath.c_str();
    }
    strCheck(cases, &h.host);

    QXImageConf bare;
    loadText(bare, "[REGISTRATION]\nTransfoType=259\nGridSpacing=90\n");
    EXPECT_EQ(bare.registration.transformType, 3);
    EXPECT_EQ(bare.registration.gridSpacing, 90.0f);
    EXPECT_EQ(bare.registration.gridParameter, 0.1f);  // no key reaches it
    EXPECT_EQ(bare.registration.outputPath, "");       // no work folder: no default folder
    loadText(bare, "[REGISTRATION]\nTransfoType=-1\nOutPutPath=\n");
    EXPECT_EQ(bare.registration.transformType, -1);
}

TEST(QXImageConfStateToReport, TheRegistrationRecordKeepsItsLayout)
{
    // The defaults as the library reads them, little-endian.
    const unsigned char expected[72] = {
        2, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,  // soft stage
        2, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0xf4, 1, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,  // rigid stage
        3, 0, 0, 0,                                                               // search steps
        0, 0, 0x34, 0x43,                                                         // 180.0f
        0xcd, 0xcc, 0xcc, 0x3d,                                                   // 0.1f
        3, 0, 0, 0,                                                               // transform type
        0, 0, 0, 0, 1, 0, 0, 0};                                                  // qualities
    QXImageConf::RegistrationParams params;
    unsigned char bytes[72];
    std::memcpy(bytes, &params, sizeof bytes);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

TEST(QXImageConfStateToReport, DisplayProfilesSceneLabelsAndSimilarSeries)
{
    strCheck(sceneCases());
    QXImageConf conf;
    loadText(conf, "[SCENE]\nLABELMASTER=head<BR>chest<BR>abdomen\n[MPR]\nPID_OVERLAY=true\n");
    EXPECT_EQ(conf.sceneLabels, (std::vector<std::string>{"head", "chest", "abdomen"}));
    ProfileList* list = conf.profiles.get();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->mprPidOverlay);
    EXPECT_EQ(valueOf(*saveFresh(conf), "SCENE", "LABELMASTER"), "head<BR>chest<BR>abdomen");
    // A reload keeps the list object and reloads it.
    loadText(conf, "[SCENE]\nLABELMASTER=\n[PROFILE]\nLIST=CT\n");
    EXPECT_EQ(conf.profiles.get(), list);
    EXPECT_FALSE(list->mprPidOverlay);
    EXPECT_NE(list->findByName("CT"), nullptr);
    EXPECT_TRUE(conf.sceneLabels.empty());
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "SCENE", "LABELMASTER"), "");
    EXPECT_FALSE(ini->hasKey("MPR", "PID_OVERLAY"));
}

TEST(QXImageConfStateToReport, BiplaneAndCardiacAnalysis)
{
    strCheck(biplaneCases(), nullptr, "[BIPLANE]\nUSE_BIPLANE=true\nKEEP_BIPLANE_STATE=true\n");
    QXImageConf standalone;
    loadText(standalone, "[BIPLANE]\nUSE_BIPLANE=true\n[CARDIO_ANALYSIS]\nOUTPUT_RESIZE_WIDTH=-5\n");
    EXPECT_FALSE(standalone.useBiplane);
    EXPECT_EQ(standalone.cardioOutputWidth, -5);
    EXPECT_EQ(valueOf(*saveFresh(standalone), "BIPLANE", "USE_BIPLANE"), "false");
    // A catheter examination of the server flavour reads them.
    for (bool catheter : {true, false}) {
        QXImageConf server;
        server.appStandalone = false;
        server.appCatheterExam = catheter;
        loadText(server, "[BIPLANE]\nKEEP_BIPLANE_STATE=false\n");
        EXPECT_EQ(server.useBiplane, catheter);
        EXPECT_FALSE(server.keepBiplaneState);
        EXPECT_EQ(keysOf(*saveFresh(server), "BIPLANE"),
                  (std::vector<std::string>{"KEEP_BIPLANE_STATE", "USE_BIPLANE"}));
    }
}

TEST(QXImageConfStateToReport, AddedStorageFocusStackAndReadingStateNames)
{
    strCheck(storageCases());
    strCheck(readingCases());
    QXImageConf conf;
    loadText(conf, "[ADDSTORAGE_INFO]\nINTERVAL=0\n[OPTION]\nPRS_FILENAME=\n");
    EXPECT_EQ(conf.addStorageInterval, 0);
    EXPECT_EQ(conf.readingStateNamePatterns[0], "");
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "OPTION", "PRS_FILENAME"), "");
    EXPECT_EQ(valueOf(*ini, "ADDSTORAGE_INFO", "INTERVAL"), "0");
}

TEST(QXImageConfStateToReport, PresentationStateReportAndEcg)
{
    strCheck(reportCases());
    StrHost enabled(false, true);
    strCheck(gspsCases(), &enabled.host);

    // Not enabled: [GSPS] is ignored and left as the file has it.
    const std::string text = "[GSPS]\nUSE_GSPS_AUTO=true\nGSPS_COLOR=1,2,3\nANT_DEFAULT_SHOW=true\n"
                             "[SR]\nUSE_SR_COLOR=false\nSR_COLOR=255,0,0\nSHOW_ANT_TYPE=POINT,CIRCLE\n";
    StrHost missing;
    QXImageConf conf;
    conf.setHost(&missing.host);
    loadText(conf, text);
    EXPECT_FALSE(conf.gspsAuto);
    EXPECT_EQ(colorText(conf.gspsColor), "0,0,0");
    EXPECT_FALSE(conf.gspsAntDefaultShow);
    EXPECT_EQ(colorText(conf.srDrawColor), "255,255,255");
    EXPECT_EQ(conf.srGraphicTypes, (std::vector<std::string>{"POINT", "CIRCLE"}));
    conf.saveViewerSettings();
    EXPECT_EQ(keysOf(*conf.getIniFile(), "GSPS"),
              (std::vector<std::string>{"USE_GSPS_AUTO", "GSPS_COLOR", "ANT_DEFAULT_SHOW"}));
    EXPECT_EQ(valueOf(*conf.getIniFile(), "GSPS", "USE_GSPS_AUTO"), "true");
    IniFileManager* ini = saveFresh(conf);
    EXPECT_FALSE(ini->hasSection("GSPS"));
    EXPECT_EQ(valueOf(*ini, "SR", "SR_COLOR"), "255,0,0");
    EXPECT_EQ(valueOf(*ini, "SR", "SHOW_ANT_TYPE"), "POINT,CIRCLE");

    // The save writes [ECG] before [SR], both after [GSPS].
    QXImageConf on;
    on.setHost(&enabled.host);
    loadText(on, "");
    std::vector<std::string> sections;
    saveFresh(on)->getSectionNames(sections, "");
    const auto at = [&](const char* s) { return std::find(sections.begin(), sections.end(), s) - sections.begin(); };
    EXPECT_LT(at("GSPS"), at("ECG"));
    EXPECT_LT(at("ECG"), at("SR"));
}

// The stretch in the order of its save: the [STATE] keys, [BIPLANE] right
// after them, the scene labels and the similar-series factor, the two late
// auto-paging keys, the added storage, the focus-stack and file-name keys,
// then [GSPS], [ECG], [SR].
KeyOrder strSaveOrder()
{
    return joinOrders({savedCaseOrder(shapeCases()), savedCaseOrder(paneCases()), savedCaseOrder(biplaneCases()),
                       savedCaseOrder(sceneCases()), lateAutoPagingSaveOrder(), savedCaseOrder(storageCases()),
                       savedCaseOrder(readingCases()), savedCaseOrder(gspsCases()), savedCaseOrder(reportCases())});
}

TEST(QXImageConfStateToReport, TheSaveWritesTheStretchInOneSequence)
{
    StrHost h(false, true);
    for (const std::string& text : {std::string(), stateToReportStretchFixture()}) {
        QXImageConf conf;
        conf.setHost(&h.host);
        loadText(conf, text);
        SequenceIni* ini = saveFresh(conf);
        checkWrittenInOrder(*ini, strSaveOrder(), text.empty() ? "defaults" : "values");
        EXPECT_FALSE(ini->hasSection("REGISTRATION"));
        EXPECT_FALSE(ini->hasSection("CARDIO_ANALYSIS"));
        // The [STATE] keys close with ANNONYMOUSE.
        EXPECT_EQ(keysOf(*ini, "STATE").back(), "ANNONYMOUSE");
    }
}

TEST(QXImageConfStateToReport, AMissingOrMalformedValueGivesTheDefaultWithOneLogLine)
{
    struct Case {
        const char* section;
        const char* key;
        const char* malformed;
        const char* defaultValue;
        Get get;
    };
    const Case cases[] = {
        {"STATE", "SHOW_OVERLAY", "yes", "true", [](C c) { return boolText(c.showOverlay); }},
        {"STATE", "OVERLAY_INDEX", "1x", "0", [](C c) { return std::to_string(c.overlayIndex); }},
        {"STATE", "AUTOPAGINGLOOP", "Loop2", "1", [](C c) { return std::to_string(c.autoPagingLoopMode); }},
        {"REGISTRATION", "GridSpacing", "wide", "180", [](C c) { return realText(c.registration.gridSpacing); }},
        {"ADDSTORAGE_INFO", "ADDSTORAGE_COLOR", "yellow", "255,255,0",
         [](C c) { return colorText(c.addStorageColor); }},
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
            conf.loadStateToReportSettings(io);
            EXPECT_EQ(c.get(conf), c.defaultValue) << c.key << (malformed ? " malformed" : " missing");
            const std::string tag = std::string("[") + c.section + "] " + c.key + " ";
            const auto count = std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.rfind(tag, 0) == 0; });
            EXPECT_EQ(count, 1) << c.key << (malformed ? " malformed" : " missing");
        }
    }
}

std::vector<StrCase> stateToReportCases()
{
    std::vector<StrCase> all;
    for (auto part : {shapeCases, paneCases, registrationCases, sceneCases, biplaneCases, storageCases, readingCases,
                      gspsCases, reportCases}) {
        for (StrCase& c : part())
            all.push_back(std::move(c));
    }
    return all;
}

TEST(QXImageConfStateToReport, LoadAndSaveReachAFixedPoint)
{
    const auto gsps = [](ConfTestHost& host) { host.common.setBool("OPTION", "ENABLE_GSPS_SETTING", true); };
    checkFixedPoint("", gsps);
    checkFixedPoint(strFixture(stateToReportCases()), gsps);
}

TEST(QXImageConfStateToReport, OnlyTheReadOnlyKeysAreNeverWritten)
{
    StrHost h(false, true);
    std::set<RecordingIni::Key> readOnly;
    std::set<std::string> sections;
    for (const StrCase& c : stateToReportCases()) {
        if (std::strcmp(c.section, "STATE") == 0 || std::strcmp(c.section, "OPTION") == 0 ||
            std::strcmp(c.section, "MPR") == 0)
            continue;  // shared with other settings
        sections.insert(c.section);
        if (!c.savedDefault)
            readOnly.insert({c.section, c.key});
    }
    // Biplane pairs are read only in catheter examinations of the server
    // flavour; here they are written, not read.
    sections.erase("BIPLANE");
    // The presentation-state font is made from [GSPS] and never written.
    readOnly.insert({"GSPS", "FONT"});
    checkKeyAudit(strFixture(stateToReportCases()), sections, readOnly, &h.host);
}

} // namespace

std::string stateToReportStretchFixture()
{
    return strFixture(stateToReportCases());
}

KeyOrder stateToReportSaveOrder()
{
    return strSaveOrder();
}

} // namespace mtm
