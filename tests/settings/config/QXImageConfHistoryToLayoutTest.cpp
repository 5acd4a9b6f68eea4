// The viewer settings from the history list to the layout sizes. Each table
// is written from the settings' key tables: a legal non-default value, what
// the member shows after loading it alone (when that differs from the value),
// the default, and the texts the save writes (none for a key never written).
// The cases stand in the save order of their sections.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "model/StudyColorCondition.h"
#include "model/StudyColorConditionList.h"
#include "report/ReportConfig.h"
#include "settings/config/SettingsIo.h"
#include "util/TextUtil.h"

#include <QFont>

#include <gtest/gtest.h>

#include <cstring>

namespace mtm {
namespace {

using HlCase = SavedCase;

#define HL_B(m) [](C c) { return boolText(c.m); }
#define HL_I(m) [](C c) { return std::to_string(c.m); }
#define HL_COL(m) [](C c) { return colorText(c.m); }
#define HL_S(m) [](C c) { return std::string(c.m); }

const char* const kHlListFont = "100,400,0,128,50,MS UI Gothic";

// A key saved as it is read: its default and its value written back as they are.
HlCase hlSame(const char* section, const char* key, const char* value, Get get, const char* def)
{
    return {section, key, value, std::move(get), def, def, value};
}

HlCase hlFlag(const char* section, const char* key, Get get, bool def)
{
    return hlSame(section, key, def ? "false" : "true", std::move(get), def ? "true" : "false");
}

std::vector<HlCase> hlHistoryCases()
{
    const char* h = "HISTORYLIST";
    return {
        {h, "HISTORY_POSITION", "bottom", [](C c) { return std::string(c.historyBottom ? "bottom" : "top"); }, "top",
         nullptr, nullptr},
        {h, "HISTORY_HEIGHT", "200", HL_I(historyHeight), "120", nullptr, nullptr},
        hlSame("PATIENTINFO", "FONT", "90,700,1,0,50,Arial", HL_S(patientInfoFont), kHlListFont),
        {"PATIENTINFO", "VIEWMODE", "age", HL_I(patientInfoViewMode), "0", "normal", "age", "5"},
        hlSame(h, "HISTORYLISTFONT", "80,400,0,0,50,DejaVu Sans", HL_S(historyListFont), kHlListFont),
        hlSame(h, "TEXTCOLOR", "1,2,3", HL_COL(historyTextColor), "255,255,255"),
        hlSame(h, "TEXTCOLOR:SEL", "4,5,6", HL_COL(historyTextSelColor), "0,0,0"),
        hlSame(h, "TEXTCOLOR:THISSTUDY", "7,8,9", HL_COL(historyTextThisStudyColor), "255,255,255"),
        hlSame(h, "BGCOLOR", "10,11,12", HL_COL(historyBgColor), "0,0,0"),
        hlSame(h, "BGCOLOR:SEL", "13,14,15", HL_COL(historyBgSelColor), "255,255,255"),
        hlSame(h, "BGCOLOR:THISSTUDY", "16,17,18", HL_COL(historyBgThisStudyColor), "0,0,0"),
        hlSame(h, "BGCOLOR:ODD", "19,20,21", HL_COL(historyBgOddColor), "48,48,48"),
        hlFlag(h, "USECOLOR_THISSTUDY", HL_B(historyUseColorThisStudy), false),
        hlFlag(h, "ALLSELECT", HL_B(historyAllSelect), false),
        hlFlag(h, "USE_HISTORYCOLOR", HL_B(useHistoryColor), false),
    };
}

std::string hlSwitchText(C c)
{
    std::string out;
    for (int s = 0; s < QXImageConf::kOverlayStateCount; ++s) {
        if (c.overlaySwitchStates[static_cast<std::size_t>(s)])
            out += std::to_string(s) + ",";
    }
    return out;
}

std::string hlFontText(const std::unique_ptr<QFont>& font)
{
    return font ? font->family().toStdString() + (font->bold() ? " bold" : "") : "<none>";
}

std::vector<HlCase> hlOverlayCases()
{
    const char* o = "OVERLAY";
    return {
        hlSame(o, "COLOR", "1,2,3", HL_COL(overlayColor), "210,210,210"),
        hlSame(o, "COLOR:DENT", "4,5,6", HL_COL(overlayDentColor), "100,255,100"),
        hlSame(o, "COLOR:ANONYMED", "7,8,9", HL_COL(overlayAnonymizedColor), "100,100,100"),
        // The switches are read only beside their colour keys.
        {o, "USE_OLDERCOLOR", "true", HL_B(useOlderColor), "false", "false", "true", "false"},
        {o, "USE_NEWERCOLOR", "true", HL_B(useNewerColor), "false", "false", "true", "false"},
        hlSame(o, "OLDERCOLOR", "11,12,13", HL_COL(olderColor), "255,255,255"),
        hlSame(o, "NEWERCOLOR", "14,15,16", HL_COL(newerColor), "255,255,255"),
        hlFlag(o, "USE_OTHERSTUDY_BRACKET", HL_B(useOtherStudyBracket), false),
        hlSame(o, "OTHERSTUDY_BRACKET_COLOR", "17,18,19", HL_COL(otherStudyBracketColor), "200,200,200"),
        {o, "DRAWTYPE", "shadow", HL_I(overlayDrawType), "0", "color", "shadow", "2"},
        {o, "USE_TODAYCOLOR", "true", [](C c) { return boolText(c.useOlderColor) + "," + boolText(c.useNewerColor); },
         "false,false", nullptr, nullptr, "true,true"},
        {o, "TODAYCOLOR", "0,255,0", [](C c) { return colorText(c.olderColor) + "/" + colorText(c.newerColor); },
         "255,255,255/255,255,255", nullptr, nullptr, "0,255,0/0,255,0"},
        {o, "SWITCH_OVERLAY", "0,2", hlSwitchText, "1,2,3,4,5,", "1,2,3,4,5,", "0,2,", "0,2,"},
    };
}

std::vector<HlCase> hlFontAndCurveCases()
{
    const char* k = "KEYOBJECT";
    const char* v = "CURVE";
    return {
        {k, "CONCEPTCODE_FONT", "80,400,0,128,50,Arial", [](C c) { return hlFontText(c.keyObjectConceptCodeFont); },
         "MS UI Gothic bold", nullptr, nullptr, "Arial"},
        {k, "PERSONSNAME_FONT", "80,900,0,128,50,Arial", [](C c) { return hlFontText(c.keyObjectPersonsNameFont); },
         "MS UI Gothic bold", nullptr, nullptr, "Arial bold"},
        {k, "DESCRIPTION_FONT", "100,650,0,128,50,Arial", [](C c) { return hlFontText(c.keyObjectDescriptionFont); },
         "MS UI Gothic bold", nullptr, nullptr, "Arial"},
        {"GSPS", "FONT", "100,700,0,0,50,Arial", [](C c) { return hlFontText(c.gspsFont); }, "MS UI Gothic bold",
         nullptr, nullptr, "Arial bold"},
        hlSame(v, "WIDTH", "70", HL_I(curveWidth), "60"),
        hlSame(v, "HEIGHT", "25", HL_I(curveHeight), "15"),
        hlSame(v, "AXIS", "1,1,1", HL_COL(curveAxisColor), "255,255,255"),
        hlSame(v, "CURRENT", "2,2,2", HL_COL(curveCurrentColor), "255,0,0"),
        hlSame(v, "LINES:1", "3,3,3", HL_COL(curveLineColors[0]), "255,255,255"),
        hlSame(v, "LINES:2", "4,4,4", HL_COL(curveLineColors[1]), "0,0,255"),
        hlSame(v, "LINES:3", "5,5,5", HL_COL(curveLineColors[2]), "0,255,0"),
        hlSame(v, "LINES:4", "6,6,6", HL_COL(curveLineColors[3]), "0,255,255"),
        hlSame(v, "LINES:5", "7,7,7", HL_COL(curveLineColors[4]), "255,255,0"),
    };
}

std::vector<HlCase> hlThumbnailCases()
{
    const char* t = "THUMBNAIL";
    const char* o = "OPTION";
#define HL_OV(m) [](C c) { return boolText(c.thumbnailOverlay.m); }
    return {
        hlSame(t, "FONT", "90,400,0,0,50,Arial", HL_S(thumbnailFontText), kHlListFont),
        hlSame(t, "COLOR", "1,2,3", HL_COL(thumbnailColor), "210,210,210"),
        hlSame(t, "COLOR:ATTACH", "4,5,6", HL_COL(thumbnailAttachColor), "210,210,210"),
        {t, "DRAWTYPE", "invert", HL_I(thumbnailDrawType), "0", "color", "invert", "1"},
        hlFlag(t, "OVERLAY:number", HL_OV(number), true),
        hlFlag(t, "OVERLAY:count", HL_OV(count), true),
        hlFlag(t, "OVERLAY:modality", HL_OV(modality), true),
        hlFlag(t, "OVERLAY:bodypart", HL_OV(bodyPart), true),
        hlFlag(t, "OVERLAY:protocol", HL_OV(protocol), true),
        hlFlag(t, "OVERLAY:thickness", HL_OV(thickness), true),
        hlFlag(t, "OVERLAY:seriesDescription", HL_OV(seriesDescription), false),
        hlFlag(t, "OVERLAY:readed", HL_OV(readed), false),
        hlFlag(t, "OVERLAY:seriesTime", HL_OV(seriesTime), false),
        hlFlag(t, "OVERLAY:multiFrame", HL_OV(multiFrame), false),
        // Without the per-user annotation switch: neither read nor written.
        {t, "OVERLAY:annotationMark", "true", HL_OV(annotationMark), "false", nullptr, nullptr, "false"},
        hlFlag(t, "MOVIEICON", HL_B(thumbMovieIcon), true),
        hlFlag(t, "SERIESMOVIEICON", HL_B(thumbSeriesMovieIcon), false),
        hlFlag(t, "POPUPMOVIEMENU", HL_B(thumbPopupMovieMenu), true),
        hlFlag(t, "THUMB_DRAW_ACTIVE_SERIES", HL_B(thumbDrawActiveSeries), false),
        hlFlag(t, "EVERSHOW_ACTIVE_THUMBNAIL", HL_B(everShowActiveThumbnail), false),
        hlSame(t, "THUMBNAIL_ROWS", "3", HL_I(thumbnailRows), "1"),
        hlFlag(t, "THUMB_USE_DISPOSITION", HL_B(thumbUseDisposition), false),
        {t, "THUMB_DISPOSITION_MONIRATIO", "33", [](C c) { return realText(c.thumbDispositionMoniRatio); }, "0.5",
         "50", "33", "0.33"},
        hlFlag(t, "THUMB_DISPOSITION_USE_STACK_LIMIT", HL_B(thumbDispositionUseStackLimit), false),
        hlSame(t, "THUMB_DISPOSITION_STACK_ROW", "4", HL_I(thumbDispositionStackRow), "10"),
        hlSame(t, "THUMB_DISPOSITION_STACK_COL", "5", HL_I(thumbDispositionStackCol), "10"),
        {t, "DBLCLICK", "allReplace", HL_I(thumbDblClick), "0", "add", "allReplace", "11"},
        {o, "THUMB_HIDE_TOOLTIP", "true", HL_B(thumbTooltip), "true", "false", "true", "false"},
        hlFlag(o, "THUMB_PROTOCOL_FILTER", HL_B(thumbProtocolFilter), false),
        {o, "HIDE_PROTOCOL_LIST", "HEAD,CHEST", [](C c) { return util::join(c.hiddenProtocols, "|"); }, "", "",
         "HEAD,CHEST", "HEAD|CHEST"},
        hlFlag(o, "THUMB_USE_STUDYTHUMBNAIL", HL_B(thumbUseStudyThumbnail), true),
        {o, "HISTORY_POPUPTYPE", "2click", HL_I(historyPopupType), "0", "normal", "2click", "1"},
        hlSame(o, "FUNCTION_MOUSEWHEEL_ON_THUMBNAIL", "2", HL_I(thumbMouseWheelFunction), "0"),
        hlSame(o, "FUNCTION_SHIFTMOUSEWHEEL_ON_THUMBNAIL", "3", HL_I(thumbShiftMouseWheelFunction), "1"),
        hlFlag("EXCLUSION_SOP_CLASS", "EXCLUSION", HL_B(exclusionSopClass), false),
        // Without the per-user annotation switch and the server's user login.
        {"STATE", "ANTUSER", "MINE", HL_S(thumbnailAntUser), "ALL", nullptr, nullptr, "ALL"},
    };
#undef HL_OV
}

std::vector<HlCase> hlPaletteCases()
{
    const char* p = "HISTORYPALETTE";
    const char* l = "PATIENTLIST";
    return {
        hlSame(p, "LISTHEIGHT", "130", HL_I(historyPaletteListHeight), "120"),
        hlSame(p, "CALENDER_THUMBSIZE", "70", HL_I(calenderThumbSize), "60"),
        hlFlag(p, "SHOW_CALENDER_THUMB", HL_B(showCalenderThumb), true),
        hlFlag(p, "PALETTE_USE_DISPOSITION", HL_B(paletteUseDisposition), false),
        {p, "PALETTE_DISPOSITION_MONIRATIO", "75", [](C c) { return realText(c.paletteDispositionMoniRatio); },
         "0.5", "50", "75", "0.75"},
        hlFlag(p, "PALETTE_DISPOSITION_USE_STACK_LIMIT", HL_B(paletteDispositionUseStackLimit), false),
        hlSame(p, "PALETTE_DISPOSITION_STACK_ROW", "6", HL_I(paletteDispositionStackRow), "10"),
        hlSame(p, "PALETTE_DISPOSITION_STACK_COL", "7", HL_I(paletteDispositionStackCol), "10"),
        hlSame(l, "TEXTCOLOR", "1,2,3", HL_COL(patientListTextColor), "0,0,0"),
        hlSame(l, "TEXTCOLOR:SEL", "4,5,6", HL_COL(patientListTextSelColor), "255,255,255"),
        hlSame(l, "BGCOLOR", "7,8,9", HL_COL(patientListBgColor), "255,255,255"),
        hlSame(l, "BGCOLOR:SEL", "10,11,12", HL_COL(patientListBgSelColor), "10,36,106"),
        hlSame(l, "BGCOLOR:ODD", "13,14,15", HL_COL(patientListBgOddColor), "230,230,230"),
    };
}

std::vector<HlCase> hlLayoutCases()
{
    const char* l = "LAYOUT";
    return {
        hlSame(l, "PAGINGBAR_WIDTH", "160", HL_I(pagingBarWidth), "150"),
        hlSame(l, "FUSIONBAR_WIDTH", "111", HL_I(fusionBarWidth), "110"),
        hlSame(l, "THUMBHEIGHT", "121", HL_I(thumbHeight), "120"),
        hlSame(l, "WWWLAREAWIDTH", "51", HL_I(wwwlAreaWidth), "50"),
        hlSame(l, "MAXSTACKCOL", "0", HL_I(maxStackCol), "10"),
        hlSame(l, "MAXSTACKROW", "-2", HL_I(maxStackRow), "10"),
        hlSame(l, "MAXTILECOL", "11", HL_I(maxTileCol), "10"),
        hlSame(l, "MAXTILEROW", "12", HL_I(maxTileRow), "10"),
        hlSame(l, "DIVPANELSIZE", "201", HL_I(divPanelSize), "200"),
        hlSame(l, "DIVPANELMARGIN_TOP", "4", HL_I(divPanelMarginTop), "2"),
        hlSame(l, "DIVPANELMARGIN_LEFT", "5", HL_I(divPanelMarginLeft), "2"),
        hlSame(l, "DIVPANELMARGIN_BOTTOM", "6", HL_I(divPanelMarginBottom), "3"),
        hlSame(l, "DIVPANELMARGIN_RIGHT", "7", HL_I(divPanelMarginRight), "3"),
    };
}

std::vector<HlCase> hlAllCases()
{
    std::vector<HlCase> all;
    for (auto part :
         {hlHistoryCases, hlOverlayCases, hlFontAndCurveCases, hlThumbnailCases, hlPaletteCases, hlLayoutCases}) {
        for (HlCase& c : part())
            all.push_back(std::move(c));
    }
    return all;
}

std::string hlFixture(const std::vector<HlCase>& cases)
{
    return sectionFixture(cases, [](const HlCase& c) { return std::string(c.value); });
}

// Sections holding keys of other settings too: their saved keys are
// compared as the subsequence of the cases' keys.
bool hlShared(const std::string& section)
{
    return section == "OPTION" || section == "STATE" || section == "GSPS";
}

// The saved keys: each section the cases name holds exactly their saved keys
// in their order (shared sections: the cases' keys among the others).
void hlCheckSavedSections(const IniFile& ini, const std::vector<HlCase>& cases, const char* what)
{
    std::vector<std::string> sections;
    std::map<std::string, std::vector<std::string>> expected;
    std::map<std::string, std::set<std::string>> mine;
    for (const HlCase& c : cases) {
        if (!expected.count(c.section))
            sections.push_back(c.section);
        mine[c.section].insert(c.key);
        auto& keys = expected[c.section];
        if (c.savedDefault)
            keys.push_back(c.key);
    }
    for (const std::string& s : sections) {
        std::vector<std::string> written = keysOf(ini, s);
        if (hlShared(s)) {
            std::vector<std::string> kept;
            for (const std::string& k : written) {
                if (mine[s].count(k))
                    kept.push_back(k);
            }
            written = kept;
        }
        EXPECT_EQ(written, expected[s]) << "[" << s << "] " << what;
    }
}

// Defaults, each key alone, the whole fixture and the saves of both.
void hlCheck(const std::vector<HlCase>& cases)
{
    {
        QXImageConf conf;
        loadText(conf, "");
        for (const HlCase& c : cases)
            EXPECT_EQ(c.get(conf), c.defaultValue) << c.key << " default";
        IniFileManager* ini = saveFresh(conf);
        for (const HlCase& c : cases) {
            if (c.savedDefault)
                EXPECT_EQ(valueOf(*ini, c.section, c.key), c.savedDefault) << c.key << " default saved";
            else
                EXPECT_FALSE(ini->hasKey(c.section, c.key)) << c.key << " is never written";
        }
        hlCheckSavedSections(*ini, cases, "from the defaults");
    }
    for (const HlCase& c : cases) {
        QXImageConf conf;
        loadText(conf, std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        EXPECT_EQ(c.get(conf), c.loadedAlone ? c.loadedAlone : c.value) << c.key << "=" << c.value;
    }
    QXImageConf conf;
    loadText(conf, hlFixture(cases));
    IniFileManager* ini = saveFresh(conf);
    for (const HlCase& c : cases) {
        if (c.savedValue)
            EXPECT_EQ(valueOf(*ini, c.section, c.key), c.savedValue) << c.key << " saved";
        else
            EXPECT_FALSE(ini->hasKey(c.section, c.key)) << c.key << " is never written";
    }
    hlCheckSavedSections(*ini, cases, "from the fixture");
}

TEST(QXImageConfHistoryToLayout, HistoryListAndPatientInformation)
{
    hlCheck(hlHistoryCases());
}

TEST(QXImageConfHistoryToLayout, OverlayTextColoursAndSwitching)
{
    hlCheck(hlOverlayCases());
}

TEST(QXImageConfHistoryToLayout, KeyObjectFontsAndCurves)
{
    hlCheck(hlFontAndCurveCases());
}

TEST(QXImageConfHistoryToLayout, Thumbnails)
{
    hlCheck(hlThumbnailCases());
}

TEST(QXImageConfHistoryToLayout, HistoryPaletteAndPatientList)
{
    hlCheck(hlPaletteCases());
}

TEST(QXImageConfHistoryToLayout, LayoutSizes)
{
    hlCheck(hlLayoutCases());
}

TEST(QXImageConfHistoryToLayout, HistoryPlacementAndViewMode)
{
    const struct {
        const char* text;
        bool bottom;
    } positions[] = {{"bottom", true}, {"Bottom", false}, {"bottom ", false}, {"top", false}, {"", false}};
    for (const auto& p : positions) {
        QXImageConf conf;
        loadText(conf, std::string("[HISTORYLIST]\nHISTORY_POSITION=") + p.text + "\n");
        EXPECT_EQ(conf.historyBottom, p.bottom) << "'" << p.text << "'";
    }
    const struct {
        const char* text;
        int mode;
        const char* saved;
    } modes[] = {{"age", 5, "age"}, {"flat", 3, "flat"}, {"Age", 0, "normal"}, {"old", 0, "normal"}};
    for (const auto& m : modes) {
        QXImageConf conf;
        loadText(conf, std::string("[PATIENTINFO]\nVIEWMODE=") + m.text + "\n");
        EXPECT_EQ(conf.patientInfoViewMode, m.mode) << m.text;
        EXPECT_EQ(valueOf(*saveFresh(conf), "PATIENTINFO", "VIEWMODE"), m.saved) << m.text;
    }
    // A number without a word is saved as the empty text.
    QXImageConf conf;
    conf.patientInfoViewMode = 9;
    EXPECT_EQ(valueOf(*saveFresh(conf), "PATIENTINFO", "VIEWMODE"), "");
    // The placement keys stay in the file they were read from.
    auto ini = std::make_unique<IniFileManager>();
    const std::string text = "[HISTORYLIST]\nHISTORY_POSITION=bottom\nHISTORY_HEIGHT=90\n";
    ini->parseText(text.data(), static_cast<int>(text.size()));
    IniFileManager* kept = ini.get();
    conf.adoptIniFile(std::move(ini));
    conf.loadViewerSettings();
    conf.historyBottom = false;
    conf.saveViewerSettings();
    EXPECT_EQ(valueOf(*kept, "HISTORYLIST", "HISTORY_POSITION"), "bottom");
    EXPECT_EQ(valueOf(*kept, "HISTORYLIST", "HISTORY_HEIGHT"), "90");
}

TEST(QXImageConfHistoryToLayout, MidColourBrushAndColouringRules)
{
    const struct {
        const char* text;
        const char* bg;
        const char* mid;
    } mids[] = {{"255,255,255", "0,0,0", "127,127,127"}, {"10,20,30", "11,21,31", "10,20,30"}};
    for (const auto& m : mids) {
        QXImageConf conf;
        loadText(conf, std::string("[HISTORYLIST]\nTEXTCOLOR=") + m.text + "\nBGCOLOR=" + m.bg + "\n");
        EXPECT_EQ(colorText(conf.historyMidColor), m.mid) << m.text;
    }
    QXImageConf conf;
    loadText(conf, "[HISTORYLIST]\nBGCOLOR=1,1,1\n[HISTORYCOLOR:1]\nUSE=true\n[HISTORYCOLOR:2]\nUSE=true\n");
    const StudyColorConditionList* first = conf.studyColorConditions.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), 12u);
    loadText(conf,
             "[HISTORYLIST]\nBGCOLOR=2,2,2\nBGCOLOR:ODD=3,3,3\nBGCOLOR:SEL=4,4,4\nTEXTCOLOR=5,5,5\n"
             "TEXTCOLOR:SEL=6,6,6\n[HISTORYCOLOR:3]\nBACK=10,20,30\n");
    ASSERT_NE(conf.studyColorConditions, nullptr);
    // One list, the second file's rules.
    ASSERT_EQ(conf.studyColorConditions->size(), 12u);
    EXPECT_FALSE(conf.studyColorConditions->at(0)->hasBackColor);
    EXPECT_TRUE(conf.studyColorConditions->at(2)->hasBackColor);
    EXPECT_TRUE(conf.historyBgBrush.made);
    EXPECT_EQ(colorText(conf.historyBgBrush.color), "2,2,2");
    const StudyColorConditionList& rules = *conf.studyColorConditions;
    EXPECT_EQ(colorText(rules.backColor), "2,2,2");
    EXPECT_EQ(colorText(rules.backOddColor), "3,3,3");
    EXPECT_EQ(colorText(rules.backSelColor), "4,4,4");
    EXPECT_EQ(colorText(rules.textColor), "5,5,5");
    EXPECT_EQ(colorText(rules.textSelColor), "6,6,6");
    // The rules are saved right after the history list's keys.
    IniFileManager* ini = saveFresh(conf);
    std::vector<std::string> sections;
    ini->getSectionNames(sections, "");
    auto at = std::find(sections.begin(), sections.end(), "HISTORYLIST");
    ASSERT_NE(at, sections.end());
    ASSERT_NE(at + 1, sections.end());
    EXPECT_EQ(at[1].rfind("HISTORYCOLOR:", 0), 0u) << at[1];
}

TEST(QXImageConfHistoryToLayout, OlderAndNewerColoursFallBackToTheTodayKeys)
{
    const struct {
        const char* text;
        bool useOlder;
        const char* older;
        bool useNewer;
        const char* newer;
    } cases[] = {
        {"USE_TODAYCOLOR=true\nTODAYCOLOR=0,255,0\n", true, "0,255,0", true, "0,255,0"},
        {"USE_TODAYCOLOR=true\nTODAYCOLOR=0,255,0\nOLDERCOLOR=1,1,1\n", false, "1,1,1", true, "0,255,0"},
        {"USE_TODAYCOLOR=true\nTODAYCOLOR=0,255,0\nNEWERCOLOR=2,2,2\nUSE_NEWERCOLOR=false\n", true, "0,255,0", false,
         "2,2,2"},
        {"USE_TODAYCOLOR=true\nOLDERCOLOR=1,1,1\nUSE_OLDERCOLOR=true\nNEWERCOLOR=2,2,2\n", true, "1,1,1", false,
         "2,2,2"},
    };
    for (const auto& c : cases) {
        QXImageConf conf;
        loadText(conf, std::string("[OVERLAY]\n") + c.text);
        EXPECT_EQ(conf.useOlderColor, c.useOlder) << c.text;
        EXPECT_EQ(colorText(conf.olderColor), c.older) << c.text;
        EXPECT_EQ(conf.useNewerColor, c.useNewer) << c.text;
        EXPECT_EQ(colorText(conf.newerColor), c.newer) << c.text;
        // After a save the file holds the older and newer keys, and a later
        // load ignores the TODAY keys.
        auto ini = std::make_unique<IniFileManager>();
        const std::string text = std::string("[OVERLAY]\n") + c.text;
        ini->parseText(text.data(), static_cast<int>(text.size()));
        conf.adoptIniFile(std::move(ini));
        conf.loadViewerSettings();
        conf.saveViewerSettings();
        conf.getIniFile()->setValue("OVERLAY", "TODAYCOLOR", "9,9,9");
        conf.loadViewerSettings();
        EXPECT_EQ(colorText(conf.olderColor), c.older) << c.text;
        EXPECT_EQ(colorText(conf.newerColor), c.newer) << c.text;
    }
}

TEST(QXImageConfHistoryToLayout, OverlaySwitchStatesAndDrawType)
{
    const struct {
        const char* text;
        const char* states;
    } cases[] = {{"1,2,3,4,5,", "1,2,3,4,5,"}, {"1,2,3,4,5", "1,2,3,4,5,"}, {"0,7,x", "0,"},
                 {"", ""},                     {"5,3,3,12", "3,5,"},         {"2a,,4", "2,4,"}};
    for (const auto& c : cases) {
        QXImageConf conf;
        loadText(conf, std::string("[OVERLAY]\nSWITCH_OVERLAY=") + c.text + "\n");
        EXPECT_EQ(hlSwitchText(conf), c.states) << c.text;
        EXPECT_EQ(valueOf(*saveFresh(conf), "OVERLAY", "SWITCH_OVERLAY"), c.states) << c.text;
    }
    QXImageConf conf;
    loadText(conf, "[OVERLAY]\nDRAWTYPE=Shadow\n");
    EXPECT_EQ(conf.overlayDrawType, 0);
    EXPECT_EQ(valueOf(*saveFresh(conf), "OVERLAY", "DRAWTYPE"), "color");
    // [OVERLAY] SWITCH_OVERLAY closes the section, [CURVE] follows it.
    loadText(conf, "");
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(keysOf(*ini, "OVERLAY").back(), "SWITCH_OVERLAY");
    std::vector<std::string> sections;
    ini->getSectionNames(sections, "");
    auto curve = std::find(sections.begin(), sections.end(), "CURVE");
    ASSERT_NE(curve, sections.end());
    ASSERT_NE(curve, sections.begin());
    EXPECT_EQ(curve[-1], "OVERLAY");
}

TEST(QXImageConfHistoryToLayout, OverlayItemTextsGoThroughTheItemTable)
{
    const OverlayItemDef* item = getOverlayItem(0);
    ASSERT_NE(item, nullptr);
    const std::string name = item->name;
    QXImageConf conf;
    loadText(conf, "[OVERLAY_PREFIX]\n" + name + "=P:\n[OVERLAY_SUFFIX]\n" + name + "=:S\n[OVERLAY_BEAM]\n" + name +
                       "=3\n");
    EXPECT_EQ(conf.overlayPrefixes[0], "P:");
    EXPECT_EQ(conf.overlaySuffixes[0], ":S");
    EXPECT_EQ(conf.overlayBeams[0], 3);
    EXPECT_EQ(conf.overlayBeams[1], -1);
    IniFileManager* ini = saveFresh(conf);
    // Only the entries that differ from the item's own are written.
    EXPECT_EQ(keysOf(*ini, "OVERLAY_PREFIX"), std::vector<std::string>{name});
    EXPECT_EQ(keysOf(*ini, "OVERLAY_SUFFIX"), std::vector<std::string>{name});
    EXPECT_EQ(keysOf(*ini, "OVERLAY_BEAM"), std::vector<std::string>{name});
    EXPECT_EQ(valueOf(*ini, "OVERLAY_PREFIX", name), "P:");
}

TEST(QXImageConfHistoryToLayout, CurveLinesOneToFiveOnly)
{
    QXImageConf conf;
    loadText(conf, "[CURVE]\nLINES:6=1,2,3\nLINES:0=1,2,3\n");
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(keysOf(*ini, "CURVE"), (std::vector<std::string>{"WIDTH", "HEIGHT", "AXIS", "CURRENT", "LINES:1",
                                                               "LINES:2", "LINES:3", "LINES:4", "LINES:5"}));
    // Two loads leave the fonts of the second.
    loadText(conf, "[KEYOBJECT]\nCONCEPTCODE_FONT=80,400,0,128,50,DejaVu Sans\n");
    const QFont* first = conf.keyObjectConceptCodeFont.get();
    loadText(conf, "[KEYOBJECT]\nCONCEPTCODE_FONT=80,700,0,128,50,DejaVu Serif\n");
    ASSERT_NE(conf.keyObjectConceptCodeFont, nullptr);
    EXPECT_NE(conf.keyObjectConceptCodeFont.get(), first);
    EXPECT_EQ(hlFontText(conf.keyObjectConceptCodeFont), "DejaVu Serif bold");
}

TEST(QXImageConfHistoryToLayout, ThumbnailEdgeCases)
{
    {
        // COLOR:ATTACH takes the colour just read.
        QXImageConf conf;
        loadText(conf, "[THUMBNAIL]\nCOLOR=1,2,3\n");
        EXPECT_EQ(colorText(conf.thumbnailAttachColor), "1,2,3");
    }
    const struct {
        const char* key;
        const char* text;
        std::string (*get)(C);
        const char* loaded;
        const char* saved;
    } cases[] = {
        {"THUMB_DISPOSITION_MONIRATIO", "33", [](C c) { return realText(c.thumbDispositionMoniRatio); }, "0.33", "33"},
        {"THUMB_DISPOSITION_MONIRATIO", "50", [](C c) { return realText(c.thumbDispositionMoniRatio); }, "0.5", "50"},
        {"THUMB_DISPOSITION_MONIRATIO", "-7", [](C c) { return realText(c.thumbDispositionMoniRatio); }, "-0.07",
         "-7"},
        {"DBLCLICK", "allReplace", [](C c) { return std::to_string(c.thumbDblClick); }, "11", "allReplace"},
        {"DBLCLICK", "AllReplace", [](C c) { return std::to_string(c.thumbDblClick); }, "0", "add"},
        {"DBLCLICK", "", [](C c) { return std::to_string(c.thumbDblClick); }, "0", "add"},
    };
    for (const auto& c : cases) {
        QXImageConf conf;
        loadText(conf, std::string("[THUMBNAIL]\n") + c.key + "=" + c.text + "\n");
        EXPECT_EQ(c.get(conf), c.loaded) << c.key << "=" << c.text;
        EXPECT_EQ(valueOf(*saveFresh(conf), "THUMBNAIL", c.key), c.saved) << c.key << "=" << c.text;
    }
    QXImageConf conf;
    loadText(conf, "[OPTION]\nTHUMB_HIDE_TOOLTIP=true\nHIDE_PROTOCOL_LIST=HEAD,CHEST\n");
    EXPECT_FALSE(conf.thumbTooltip);
    EXPECT_EQ(conf.hiddenProtocols, (std::vector<std::string>{"HEAD", "CHEST"}));
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "OPTION", "THUMB_HIDE_TOOLTIP"), "true");
    EXPECT_EQ(valueOf(*ini, "OPTION", "HIDE_PROTOCOL_LIST"), "HEAD,CHEST");
}

TEST(QXImageConfHistoryToLayout, TheAnnotationUserAndMarkFollowTheirSwitches)
{
    const struct {
        bool perUser, userLogin;
        const char* stored;
        const char* user;
        bool markRead;
    } cases[] = {
        {false, false, "MINE", "ALL", false}, {true, false, "MINE", "ALL", true}, {false, true, "MINE", "ALL", false},
        {true, true, "MINE", "MINE", true},   {true, true, "mine", "ALL", true},  {true, true, "OTHER", "ALL", true},
    };
    for (const auto& c : cases) {
        QXImageConf conf;
        conf.appAntUserManagement = c.perUser;
        conf.serverUserLogin = c.userLogin;
        loadText(conf, std::string("[STATE]\nANTUSER=") + c.stored + "\n[THUMBNAIL]\nOVERLAY:annotationMark=true\n");
        EXPECT_EQ(conf.thumbnailAntUser, c.user) << c.perUser << c.userLogin << c.stored;
        EXPECT_EQ(conf.thumbnailOverlay.annotationMark, c.markRead) << c.perUser << c.userLogin;
        IniFileManager* ini = saveFresh(conf);
        EXPECT_EQ(ini->hasKey("THUMBNAIL", "OVERLAY:annotationMark"), c.perUser);
        EXPECT_FALSE(ini->hasKey("STATE", "ANTUSER"));
        if (c.perUser) {
            // Written right after OVERLAY:multiFrame.
            const std::vector<std::string> keys = keysOf(*ini, "THUMBNAIL");
            auto at = std::find(keys.begin(), keys.end(), "OVERLAY:annotationMark");
            ASSERT_NE(at, keys.end());
            EXPECT_EQ(at[-1], "OVERLAY:multiFrame");
        }
    }
}

TEST(QXImageConfHistoryToLayout, ThePaletteListsAreIndependentAndTheRatioRoundTrips)
{
    QXImageConf conf;
    loadText(conf,
             "[PATIENTLIST]\nTEXTCOLOR=1,1,1\nBGCOLOR=2,2,2\n[HISTORYPALETTE]\nPALETTE_DISPOSITION_MONIRATIO=0\n");
    EXPECT_EQ(colorText(conf.patientListTextColor), "1,1,1");
    EXPECT_EQ(colorText(conf.historyTextColor), "255,255,255");
    EXPECT_EQ(colorText(conf.historyBgColor), "0,0,0");
    EXPECT_EQ(conf.paletteDispositionMoniRatio, 0.0);
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "HISTORYPALETTE", "PALETTE_DISPOSITION_MONIRATIO"), "0");
    EXPECT_EQ(valueOf(*ini, "HISTORYLIST", "TEXTCOLOR"), "255,255,255");
}

TEST(QXImageConfHistoryToLayout, TheReportSettingsAreMadeAnewAfterTheLayout)
{
    QXImageConf conf;
    loadText(conf, "[REPORT]\nA=1\n");
    const ReportConfig* first = conf.reportConfig.get();
    ASSERT_NE(first, nullptr);
    loadText(conf, "[REPORT]\nB=2\n");
    ASSERT_NE(conf.reportConfig, nullptr);
    ASSERT_EQ(conf.reportConfig->entries().size(), 1u);
    EXPECT_EQ(conf.reportConfig->entries()[0].first, "B");
    // [REPORT] is written right after [LAYOUT].
    IniFileManager* ini = saveFresh(conf);
    std::vector<std::string> sections;
    ini->getSectionNames(sections, "");
    auto at = std::find(sections.begin(), sections.end(), "LAYOUT");
    ASSERT_NE(at, sections.end());
    ASSERT_NE(at + 1, sections.end());
    EXPECT_EQ(at[1], "REPORT");
}

// The sections in the order the save begins with.
TEST(QXImageConfHistoryToLayout, TheSaveBeginsWithTheseSectionsInOrder)
{
    QXImageConf conf;
    loadText(conf, "[HISTORYCOLOR:1]\nBACK=10,20,30\n");
    IniFileManager* ini = saveFresh(conf);
    std::vector<std::string> sections;
    ini->getSectionNames(sections, "");
    std::vector<std::string> head;
    for (const std::string& s : sections) {
        if (s.rfind("HISTORYCOLOR:", 0) == 0 || s.rfind("OVERLAY_", 0) == 0)
            continue;
        head.push_back(s);
        if (s == "LAYOUT")
            break;
    }
    EXPECT_EQ(head, (std::vector<std::string>{"ZURUROZUVOREV", "PATIENTINFO", "HISTORYLIST", "OVERLAY", "CURVE",
                                              "THUMBNAIL", "OPTION", "EXCLUSION_SOP_CLASS", "HISTORYPALETTE",
                                              "PATIENTLIST", "LAYOUT"}));
    // The [OPTION] keys of the thumbnails come first in their section.
    const std::vector<std::string> options = keysOf(*ini, "OPTION");
    ASSERT_GE(options.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(options.begin(), options.begin() + 7),
              (std::vector<std::string>{"THUMB_HIDE_TOOLTIP", "THUMB_PROTOCOL_FILTER", "HIDE_PROTOCOL_LIST",
                                        "THUMB_USE_STUDYTHUMBNAIL", "HISTORY_POPUPTYPE",
                                        "FUNCTION_MOUSEWHEEL_ON_THUMBNAIL", "FUNCTION_SHIFTMOUSEWHEEL_ON_THUMBNAIL"}));
}

// Across its sections the stretch writes its saved keys in one sequence,
// from the defaults and from a file of values.
TEST(QXImageConfHistoryToLayout, TheSaveWritesTheStretchInOneSequence)
{
    for (const std::string& text : {std::string(), hlFixture(hlAllCases())}) {
        QXImageConf conf;
        loadText(conf, text);
        checkWrittenInOrder(*saveFresh(conf), historyToLayoutSaveOrder(), text.empty() ? "defaults" : "values");
    }
}

TEST(QXImageConfHistoryToLayout, AMissingOrMalformedValueGivesTheDefaultWithOneLogLine)
{
    checkMissingAndMalformed({
        {"OPTION", "DEFAULTDIVIDE", "x,3", [](C c) { return pointText(c.defaultDivide); }, "2,2"},
        {"HISTORYLIST", "HISTORY_HEIGHT", "12x", [](C c) { return std::to_string(c.historyHeight); }, "120"},
        {"HISTORYLIST", "HISTORY_POSITION", nullptr, [](C c) { return std::string(c.historyBottom ? "b" : "t"); },
         "t"},
        {"OVERLAY", "USE_TODAYCOLOR", "on", [](C c) { return boolText(c.useOlderColor && c.useNewerColor); },
         "false"},
        {"OVERLAY", "SWITCH_OVERLAY", nullptr, hlSwitchText, "1,2,3,4,5,"},
        {"HISTORYLIST", "USE_HISTORYCOLOR", "yes", [](C c) { return boolText(c.useHistoryColor); }, "false"},
        {"OVERLAY", "COLOR", "grey", [](C c) { return colorText(c.overlayColor); }, "210,210,210"},
        {"PATIENTINFO", "VIEWMODE", "Large", [](C c) { return std::to_string(c.patientInfoViewMode); }, "0"},
        {"THUMBNAIL", "FONT", nullptr, [](C c) { return c.thumbnailFontText; }, kHlListFont},
        {"THUMBNAIL", "THUMB_DISPOSITION_MONIRATIO", "0.4",
         [](C c) { return realText(c.thumbDispositionMoniRatio); }, "0.5"},
        {"LAYOUT", "MAXTILEROW", "1e3", [](C c) { return std::to_string(c.maxTileRow); }, "10"},
    });
}

TEST(QXImageConfHistoryToLayout, LoadAndSaveReachAFixedPoint)
{
    checkFixedPoint("");
    checkFixedPoint(hlFixture(hlAllCases()));
}

// Over the keys of these settings: read but never written are exactly the
// placement keys, the TODAY keys and the fonts; nothing is written that is
// never read.
TEST(QXImageConfHistoryToLayout, OnlyTheReadOnlyKeysAreNeverWritten)
{
    for (bool switchesOn : {false, true}) {
        std::vector<HlCase> cases = hlAllCases();
        cases.push_back({"OPTION", "DEFAULTDIVIDE", "3,3", nullptr, "", nullptr, nullptr});
        std::set<RecordingIni::Key> keys;
        std::set<RecordingIni::Key> readOnly;
        for (const HlCase& c : cases) {
            keys.insert({c.section, c.key});
            if (!c.savedDefault && (switchesOn || std::strcmp(c.section, "STATE") != 0) &&
                std::strcmp(c.key, "OVERLAY:annotationMark") != 0)
                readOnly.insert({c.section, c.key});
        }
        QXImageConf conf;
        conf.appAntUserManagement = switchesOn;
        conf.serverUserLogin = switchesOn;
        // The TODAY keys are read only without the newer keys: the reads of
        // a fixture without them count too.
        const std::string older = sectionFixture(
            cases, [](const HlCase& c) { return std::string(c.value); }, {"OLDERCOLOR", "NEWERCOLOR"});
        const KeyRecord record = recordKeys(conf, {older, hlFixture(cases)});
        const std::set<RecordingIni::Key>& read = record.read;
        const std::set<RecordingIni::Key>& written = record.written;
        std::set<RecordingIni::Key> notWritten;
        std::set<RecordingIni::Key> notRead;
        for (const auto& key : keys) {
            if (read.count(key) && !written.count(key))
                notWritten.insert(key);
            if (written.count(key) && !read.count(key))
                notRead.insert(key);
        }
        EXPECT_EQ(notWritten, readOnly) << switchesOn;
        EXPECT_TRUE(notRead.empty()) << switchesOn << " " << (notRead.empty() ? "" : notRead.begin()->second);
        // Whole sections of these settings: nothing written that is not read.
        for (const auto& key : written) {
            if (hlShared(key.first) || key.first.rfind("OVERLAY_", 0) == 0 || key.first.rfind("HISTORYCOLOR:", 0) == 0)
                continue;
            const bool ours =
                std::any_of(cases.begin(), cases.end(), [&](const HlCase& c) { return key.first == c.section; });
            if (!ours)
                continue;
            EXPECT_TRUE(read.count(key)) << key.first << " " << key.second;
        }
    }
}

} // namespace

std::string historyToLayoutStretchFixture()
{
    return hlFixture(hlAllCases());
}

KeyOrder historyToLayoutSaveOrder()
{
    return savedCaseOrder(hlAllCases());
}

} // namespace mtm
