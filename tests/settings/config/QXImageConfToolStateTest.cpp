// The tiny and display measure, MPR, orientation cube, passage, threshold
// and start-up state sections. The tables below are written from the
// settings' own key tables: the value a missing key gives and what the save
// then writes, a legal non-default value with what it loads and saves.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "settings/config/SettingsIo.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <QFont>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using mtm::boolText;
using mtm::C;
using mtm::colorText;
using mtm::Get;
using mtm::pointText;
using mtm::realText;

struct TsCase {
    std::string section;
    std::string key;
    std::string defaultValue;  // the member after a load without the key
    std::string defaultSaved;  // what the save then writes
    std::string text;          // a legal value other than the default
    std::string loaded;        // the member after loading text
    std::string saved;         // what the save then writes
    Get get;
};

// A case whose member shows as the text it is stored as.
TsCase tsSame(std::string section, std::string key, std::string def, std::string text, Get get)
{
    return {std::move(section), std::move(key), def, def, text, text, text, std::move(get)};
}

mtm::KeyOrder tsKeys(const std::vector<TsCase>& cases)
{
    return mtm::caseOrder(cases);
}

std::string tsFixture(const std::vector<TsCase>& cases, const std::string& extra = "")
{
    std::vector<std::string> sections;
    std::map<std::string, std::string> bodies;
    for (const TsCase& c : cases) {
        if (!bodies.count(c.section))
            sections.push_back(c.section);
        bodies[c.section] += c.key + "=" + c.text + "\n";
    }
    std::string text;
    for (const std::string& s : sections)
        text += "[" + s + "]\n" + bodies[s];
    return text + extra;
}

// Defaults and their save, each key alone, all keys at once and their save;
// the save writes the keys of the order (the cases' keys among them) in
// that order.
void tsCheck(const std::vector<TsCase>& cases, const mtm::KeyOrder& saveOrder, const std::string& setup = "")
{
    {
        QXImageConf conf;
        mtm::loadText(conf, setup);
        for (const TsCase& c : cases)
            EXPECT_EQ(c.get(conf), c.defaultValue) << "[" << c.section << "] " << c.key << " missing";
        mtm::SequenceIni* ini = mtm::saveFresh(conf);
        for (const TsCase& c : cases)
            EXPECT_EQ(mtm::valueOf(*ini, c.section, c.key), c.defaultSaved) << "[" << c.section << "] " << c.key;
        mtm::checkWrittenInOrder(*ini, saveOrder, "defaults");
    }
    for (const TsCase& c : cases) {
        QXImageConf conf;
        mtm::loadText(conf, setup + "[" + c.section + "]\n" + c.key + "=" + c.text + "\n");
        EXPECT_EQ(c.get(conf), c.loaded) << "[" << c.section << "] " << c.key << "=" << c.text;
    }
    QXImageConf conf;
    mtm::loadText(conf, setup + tsFixture(cases));
    for (const TsCase& c : cases)
        EXPECT_EQ(c.get(conf), c.loaded) << "[" << c.section << "] " << c.key << " in the fixture";
    mtm::SequenceIni* ini = mtm::saveFresh(conf);
    for (const TsCase& c : cases)
        EXPECT_EQ(mtm::valueOf(*ini, c.section, c.key), c.saved) << "[" << c.section << "] " << c.key << " saved";
    mtm::checkWrittenInOrder(*ini, saveOrder, "values");
}

std::string tsFontOf(const std::unique_ptr<QFont>& font, int size)
{
    if (!font)
        return "<none>";
    return std::to_string(size) + "," + (font->bold() ? "bold" : "normal") + "," + (font->italic() ? "i" : "-") +
           "," + font->family().toStdString();
}

// [TINYMEASURE] in load order (the per-modality targets aside).
std::vector<TsCase> tinyMeasureCases()
{
    const char* t = "TINYMEASURE";
    return {
        {t, "FONT", "100,bold,-,MS UI Gothic", "100,700,0,1,0,MS UI Gothic", "90,400,1,0,0,Serif", "90,normal,i,Serif",
         "90,400,1,1,0,Serif", [](C c) { return tsFontOf(c.tinyMeasureFont, c.tinyMeasureFontSize); }},
        tsSame(t, "BGCOLOR", "255,255,225", "1,2,3", [](C c) { return colorText(c.tinyMeasureBgColor); }),
        tsSame(t, "TEXTCOLOR", "0,0,0", "4,5,6", [](C c) { return colorText(c.tinyMeasureTextColor); }),
        tsSame(t, "LINECOLOR", "255,255,255", "7,8,9", [](C c) { return colorText(c.tinyMeasureLineColor); }),
        tsSame(t, "TINYMEASURE_OFFSET", "4,2", "-3,9", [](C c) { return pointText(c.tinyMeasureOffset); }),
        tsSame(t, "TINYMEASURE_CENTER_WIDTH", "0", "-7", [](C c) { return std::to_string(c.tinyMeasureCenterWidth); }),
        {t, "CURSORTYPE", "1", "move", "cross", "0", "cross",
         [](C c) { return std::to_string(c.tinyMeasureCursorType); }},
        {t, "ANYSTACK", "0", "none", "study", "2", "study", [](C c) { return std::to_string(c.tinyMeasureAnyStack); }},
        tsSame(t, "TARGET:DENSITY", "true", "false", [](C c) { return boolText(c.tinyMeasureDensity); }),
        tsSame(t, "TARGET:POSITION", "false", "true", [](C c) { return boolText(c.tinyMeasurePosition); }),
        {t, "DECIMAL", "2/100", "2", "3", "3/1000", "3",
         [](C c) { return std::to_string(c.roundDigits) + "/" + std::to_string(c.roundFactor); }},
        tsSame(t, "COPYVALUE", "true", "false", [](C c) { return boolText(c.tinyMeasureCopyValue); }),
        tsSame(t, "JUMPAT", "false", "true", [](C c) { return boolText(c.tinyMeasureJumpAt); }),
        tsSame(t, "JUMPAT_SEL", "false", "true", [](C c) { return boolText(c.tinyMeasureJumpAtSel); }),
        tsSame(t, "JUMPAT_MOD", "false", "true", [](C c) { return boolText(c.tinyMeasureJumpAtMod); }),
        tsSame(t, "JUMPAT_MODALITY", "", "CT,MR", [](C c) { return c.tinyMeasureJumpAtModality; }),
    };
}

std::vector<TsCase> dispMeasureCases()
{
    const char* d = "DISPMEASURE";
    const char* i = "INFOWINDOW";
    std::vector<TsCase> cases = {
        {d, "FONT", "100,bold,-,MS UI Gothic", "100,700,0,1,0,MS UI Gothic", "80,600,0,128,50,Sans",
         "80,normal,-,Sans", "80,400,0,1,0,Sans",
         [](C c) { return tsFontOf(c.dispMeasureFont, c.dispMeasureFontSize); }},
        tsSame(d, "COLOR", "255,255,225", "10,20,30", [](C c) { return colorText(c.dispMeasureColor); }),
        {d, "SHAPE", "1", "circle", "rect", "0", "rect", [](C c) { return std::to_string(c.dispMeasureShape); }},
        tsSame(d, "INDEX", "0", "7", [](C c) { return std::to_string(c.dispMeasureIndex); }),
    };
    for (int n = 1; n <= 5; ++n) {
        const std::size_t k = static_cast<std::size_t>(n - 1);
        cases.push_back(tsSame(d, "SIZE:" + std::to_string(n), std::to_string(10 * n), std::to_string(n) + ".5",
                               [k](C c) { return realText(c.dispMeasureSizes[k]); }));
    }
    for (const char* key : {"ROI", "SD", "CLIP"}) {
        const std::string k = key;
        cases.push_back(tsSame(d, key, "false", "true", [k](C c) {
            return boolText(k == "ROI" ? c.dispMeasureRoi : k == "SD" ? c.dispMeasureSd : c.dispMeasureClip);
        }));
    }
    cases.push_back(tsSame(i, "FONT", "120,700,0,128,50,MS UI Gothic", "90,600,1,128,50,Odd Face",
                           [](C c) { return c.infoWindowFont; }));
    cases.push_back(tsSame(i, "BGCOLOR", "0,0,0", "1,1,1", [](C c) { return colorText(c.infoWindowBgColor); }));
    cases.push_back(
        tsSame(i, "TEXTCOLOR", "255,255,255", "2,2,2", [](C c) { return colorText(c.infoWindowTextColor); }));
    cases.push_back(tsSame(i, "AUTO", "false", "true", [](C c) { return boolText(c.infoWindowAuto); }));
    cases.push_back({i, "FORMAT", "%STUDY_DATE% %STUDY_TIME%", "%STUDY_DATE% %STUDY_TIME%", "%A%<br>%B%",
                     "%A%\r\n%B%", "%A%<br>%B%", [](C c) { return c.infoWindowFormat; }});
    cases.push_back(tsSame("DSA", "AUTO_DSA", "false", "true", [](C c) { return boolText(c.autoDsa); }));
    cases.push_back(tsSame("DSA", "INIT_RATE", "30", "-4", [](C c) { return std::to_string(c.dsaInitRate); }));
    cases.push_back(
        tsSame("DSA", "INIT_INTERCEPT", "50", "900", [](C c) { return std::to_string(c.dsaInitIntercept); }));
    return cases;
}

std::vector<TsCase> mprDisplayCases()
{
    const char* m = "MPR";
    auto b = [m](const char* key, bool def, bool QXImageConf::*member) {
        return tsSame(m, key, boolText(def), boolText(!def), [member](C c) { return boolText(c.*member); });
    };
    auto col = [m](std::string key, const char* def, const char* text, COLORREF QXImageConf::*member) {
        return tsSame(m, std::move(key), def, text, [member](C c) { return colorText(c.*member); });
    };
    auto real = [m](const char* key, const char* def, const char* text, double QXImageConf::*member) {
        return tsSame(m, key, def, text, [member](C c) { return realText(c.*member); });
    };
    auto num = [m](std::string key, const char* def, const char* text, std::int32_t QXImageConf::*member) {
        return tsSame(m, std::move(key), def, text, [member](C c) { return std::to_string(c.*member); });
    };
    std::vector<TsCase> cases = {
        b("STARTPOS", false, &QXImageConf::mprStartPos),
        {m, "FILTERTYPE", "0", "dont", "all", "2", "all", [](C c) { return std::to_string(c.mprFilterType); }},
        col("LINE_COLOR", "120,120,120", "1,2,3", &QXImageConf::mprLineColor),
        col("OBLIQUE_COLOR", "120,120,120", "4,5,6", &QXImageConf::mprObliqueColor),
    };
    for (int n = 1; n <= 3; ++n) {
        const std::size_t k = static_cast<std::size_t>(n - 1);
        cases.push_back(tsSame(m, "ORTHO_COLOR:" + std::to_string(n), "120,120,120", "7,8," + std::to_string(n),
                               [k](C c) { return colorText(c.mprOrthoColors[k]); }));
    }
    cases.push_back(col("THICK_COLOR", "170,0,0", "9,9,9", &QXImageConf::mprThickColor));
    cases.push_back(col("VOI_COLOR", "0,170,0", "8,8,8", &QXImageConf::mprVoiColor));
    cases.push_back(b("ANT_COLOR_CYCLE", false, &QXImageConf::mprAntColorCycle));
    cases.push_back(col("ANT_COLOR", "0,255,0", "7,7,7", &QXImageConf::mprAntColor));
    const char* antDefaults[5] = {"0,255,0", "255,255,0", "0,255,255", "0,0,255", "255,0,0"};
    for (int n = 1; n <= 5; ++n) {
        const std::size_t k = static_cast<std::size_t>(n - 1);
        cases.push_back(tsSame(m, "ANT_COLOR:" + std::to_string(n), antDefaults[k], "6,6," + std::to_string(n),
                               [k](C c) { return colorText(c.mprAntColors[k]); }));
    }
    cases.push_back(num("CURSOR_CENTER_WIDTH", "10", "3", &QXImageConf::mprCursorCenterWidth));
    cases.push_back(num("ZOOMING_CENTER", "0", "2", &QXImageConf::mprZoomingCenter));
    cases.push_back(real("DISTANCE", "5", "2.5", &QXImageConf::mprDistance));
    cases.push_back(b("WHEELSKIP", true, &QXImageConf::mprWheelSkip));
    cases.push_back(real("MOUSESPEED", "1", "0.25", &QXImageConf::mprMouseSpeed));
    cases.push_back(real("DISTANCECOEFFICIENT", "1", "3", &QXImageConf::mprDistanceCoefficient));
    cases.push_back(real("PAGINGSPEED", "1", "-2", &QXImageConf::mprPagingSpeed));
    cases.push_back(b("DBCLICK_ONLY", false, &QXImageConf::mprDblClickOnly));
    cases.push_back(b("SAVEIMAGEFIX", true, &QXImageConf::mprSaveImageFix));
    cases.push_back(
        {m, "OBLIQUETYPE", "1", "free", "fix", "0", "fix", [](C c) { return std::to_string(c.mprObliqueType); }});
    const char* sizes[4] = {"64", "128", "192", "256"};
    const char* slabs[4] = {"20", "50", "100", "200"};
    for (int n = 1; n <= 4; ++n) {
        const std::size_t k = static_cast<std::size_t>(n - 1);
        const std::string s = ":" + std::to_string(n);
        cases.push_back(tsSame(m, "QSIZE" + s, sizes[k], std::to_string(300 + n),
                               [k](C c) { return std::to_string(c.mprQuickSizes[k]); }));
        cases.push_back(tsSame(m, "QSLAB" + s, slabs[k], std::to_string(5 + n),
                               [k](C c) { return std::to_string(c.mprQuickSlabs[k]); }));
        cases.push_back(tsSame(m, "QFLOAT" + s, "false", "true", [k](C c) { return boolText(c.mprQuickFloat[k]); }));
    }
    cases.push_back(num("DEGREE", "15", "45", &QXImageConf::mprDegree));
    cases.push_back(b("VRMFLOAT", true, &QXImageConf::mprVrmFloat));
    cases.push_back(b("WWWLSCALE", true, &QXImageConf::mprWwwlScale));
    cases.push_back(b("FIRSTMAKE", true, &QXImageConf::mprFirstMake));
    cases.push_back(b("VRMVOI", false, &QXImageConf::mprVrmVoi));
    cases.push_back(b("ORTHO_PAIN", false, &QXImageConf::mprOrthoPain));
    cases.push_back(b("MPRFLOAT", false, &QXImageConf::mprFloat));
    cases.push_back(b("MPR_DOTDISP", false, &QXImageConf::mprDotDisp));
    cases.push_back(b("CLIPALL_CHANGESIZE", false, &QXImageConf::mprClipAllChangeSize));
    cases.push_back(tsSame(m, "CLIPALL_SIZE", "512,512", "256,128", [](C c) { return pointText(c.mprClipAllSize); }));
    cases.push_back(b("USE_MEASURE_FONT", false, &QXImageConf::mprUseMeasureFont));
    cases.push_back(tsSame(m, "MEASURE_FONT", "120,400,0,128,50,Consolas", "90,700,0,1,0,Mono",
                           [](C c) { return c.mprMeasureFont; }));
    return cases;
}

std::vector<TsCase> mprStatisticsCases()
{
    std::vector<TsCase> cases;
    using S = QXImageConf::MprStatItems;
    for (const char* kind : {"ROI", "VOI"}) {
        const bool roi = std::string(kind) == "ROI";
        auto stats = [roi](C c) -> const S& { return roi ? c.mprRoiStats : c.mprVoiStats; };
        const std::string p = std::string(kind) + ":";
        auto flag = [&](const char* key, bool def, bool S::*item) {
            cases.push_back(tsSame("MPR", p + key, boolText(def), boolText(!def),
                                   [stats, item](C c) { return boolText(stats(c).*item); }));
        };
        flag("MIN", true, &S::minimum);
        flag("MAX", true, &S::maximum);
        flag("AVE", true, &S::average);
        flag("MEDIAN", false, &S::median);
        flag("SD", false, &S::sd);
        flag("JAPANEESE", false, &S::japanese);
        const std::string peak = roi ? "" : "VOI:";
        cases.push_back({"MPR", peak + "PEEKTYPE", "0", "", roi ? "hiregion" : "max", roi ? "2" : "1",
                         roi ? "hiregion" : "max", [stats](C c) { return std::to_string(stats(c).peakType); }});
        cases.push_back(tsSame("MPR", peak + "PEEKSIZE", "10", roi ? "2.5" : "30",
                               [stats](C c) { return realText(stats(c).peakSize); }));
    }
    cases.push_back(tsSame("MPR", "VOI:VOLUME", "false", "true", [](C c) { return boolText(c.mprVoiVolume); }));
    cases.push_back(
        tsSame("MPR", "VOI:VOLUME_DIGIT", "5", "2", [](C c) { return std::to_string(c.mprVoiVolumeDigit); }));
    return cases;
}

std::vector<TsCase> curveCases()
{
    const char* o = "ORIENTATION_CUBE";
    const char* p = "PASSAGE";
    std::vector<TsCase> cases = {
        tsSame(o, "POSITIONERANGLES_FONTSIZE_L", "18", "24", [](C c) { return std::to_string(c.cubeFontSizeLarge); }),
        tsSame(o, "POSITIONERANGLES_FONTSIZE_S", "10", "8", [](C c) { return std::to_string(c.cubeFontSizeSmall); }),
        tsSame(o, "POSITIONERANGLES_COLOR", "210,210,210", "1,2,3", [](C c) { return colorText(c.cubeAngleColor); }),
        tsSame(p, "SMOOTH", "false", "true", [](C c) { return boolText(c.passageSmooth); }),
        tsSame(p, "MINMAX", "true", "false", [](C c) { return boolText(c.passageMinMax); }),
        tsSame(p, "ROINO", "true", "false", [](C c) { return boolText(c.passageRoiNo); }),
        tsSame(p, "HILITE_RATIO", "50", "70", [](C c) { return std::to_string(c.passageHiliteRatio); }),
        tsSame(p, "HILITE_LUT_INDEX", "-1", "3", [](C c) { return std::to_string(c.passageHiliteLutIndex); }),
        tsSame(p, "SHADOW_LUT_INDEX", "-1", "4", [](C c) { return std::to_string(c.passageShadowLutIndex); }),
    };
    auto color = [](std::size_t n) {
        return tsSame("ANALIZE", "COLOR:" + std::to_string(n), "255,255,255", "5,5," + std::to_string(n),
                      [n](C c) { return colorText(c.analyzeColors[n]); });
    };
    for (std::size_t n = 0; n < 9; ++n) {
        cases.push_back({"ANALIZE", "BELOW:" + std::to_string(n), "-", "", std::to_string(n) + ".25",
                         std::to_string(n) + ".25", std::to_string(n) + ".25", [n](C c) {
                             const auto& th = c.analyzeThresholds[n];
                             return th.set ? realText(th.value) : std::string("-");
                         }});
        cases.push_back(color(n));
    }
    cases.push_back(color(9));
    return cases;
}

std::vector<TsCase> stackStateCases()
{
    const char* s = "STATE";
    return {
        {s, "LISTMODE", "0", "", "vert", "2", "vert", [](C c) { return std::to_string(c.listMode); }},
        tsSame(s, "MONITOR_SPLIT", "1", "3", [](C c) { return std::to_string(c.configuredMonitorSplit); }),
        tsSame(s, "STACK_SCROLLBAR", "false", "true", [](C c) { return boolText(c.stackScrollBar); }),
        tsSame(s, "USE_AUTODIV", "false", "true", [](C c) { return boolText(c.useAutoDiv); }),
        {s, "SYNCKEY", "1", "location", "none", "0", "none", [](C c) { return std::to_string(c.syncKey); }},
        tsSame(s, "NONE_TYPEOLD", "false", "true", [](C c) { return boolText(c.noneTypeOld); }),
        tsSame(s, "SYNCDIVPOS", "true", "false", [](C c) { return boolText(c.syncDivPos); }),
        tsSame(s, "ANY_SYNC_ORIENT", "false", "true", [](C c) { return boolText(c.anySyncOrient); }),
    };
}

// The [STATE] form of the tools, loaded with PREVSTATELOAD on.
std::vector<TsCase> toolStateCases()
{
    const char* s = "STATE";
    int number = 1;
    while (QXImageConf::measureToolName(number).empty() && number < 1000)
        ++number;
    const std::string tool = QXImageConf::measureToolName(number);
    const std::string n = std::to_string(number);
    const std::string none = QXImageConf::measureToolName(0);
    return {
        {s, "ANTMODE", "0", none, tool, n, tool, [](C c) { return std::to_string(c.antTool); }},
        {s, "MARKINGMODE", "0", none, tool, n, tool, [](C c) { return std::to_string(c.markingTool); }},
        {s, "MEASUREMODE", "0", none, tool, n, tool, [](C c) { return std::to_string(c.measureTool); }},
        tsSame(s, "ANT_COLOR", "255,255,255", "3,4,5", [](C c) { return colorText(c.antColor); }),
        {s, "ANT_WIDTH", "1,1,1", "1, 1, 1", "2, 3,4", "2,3,4", "2, 3, 4",
         [](C c) { return std::to_string(c.antStyleWidths[0]) + "," + std::to_string(c.antStyleWidths[1]) + "," +
                          std::to_string(c.antStyleWidths[2]); }},
        {s, "ANT_DRAWTYPE", "1", "shadow", "outline", "2", "outline",
         [](C c) { return std::to_string(c.antDrawType); }},
        {s, "ANT_FONTSIZE", "120,120,120", "120, 120, 120", "90,100, 110", "90,100,110", "90, 100, 110",
         [](C c) { return std::to_string(c.antStyleFontSizes[0]) + "," + std::to_string(c.antStyleFontSizes[1]) +
                          "," + std::to_string(c.antStyleFontSizes[2]); }},
        tsSame(s, "TEMPLATE_SUBLINE", "false", "true", [](C c) { return boolText(c.templateSubLine); }),
    };
}

} // namespace

namespace {

// Inserts the piece into the order before the key.
void tsInsertBefore(mtm::KeyOrder& order, const mtm::KeyOrder::value_type& key, const mtm::KeyOrder& piece)
{
    order.insert(std::find(order.begin(), order.end(), key), piece.begin(), piece.end());
}

// The per-modality targets are written right after ANYSTACK.
mtm::KeyOrder tinyMeasureOrder()
{
    mtm::KeyOrder order = tsKeys(tinyMeasureCases());
    tsInsertBefore(order, {"TINYMEASURE", "TARGET:DENSITY"}, {{"TINYMEASURE", "MODALITY"}});
    return order;
}

// The MPR, computed-DWI and display-place presets come between
// DBCLICK_ONLY and SAVEIMAGEFIX.
mtm::KeyOrder mprDisplayOrder()
{
    mtm::KeyOrder order = tsKeys(mprDisplayCases());
    tsInsertBefore(order, {"MPR", "SAVEIMAGEFIX"}, mtm::mprPresetSaveOrder());
    return order;
}

// The MTV presets come between the orientation cube and the passage curves.
mtm::KeyOrder curveOrder()
{
    mtm::KeyOrder order = tsKeys(curveCases());
    tsInsertBefore(order, {"PASSAGE", "SMOOTH"}, mtm::mtvPresetSaveOrder());
    return order;
}

// NONE_TYPEOLD before SYNCKEY.
mtm::KeyOrder stackStateOrder()
{
    mtm::KeyOrder order = tsKeys(stackStateCases());
    std::swap(order[4], order[5]);
    return order;
}

// The perfusion-analysis tool follows the tool colour.
mtm::KeyOrder toolStateOrder()
{
    mtm::KeyOrder order = tsKeys(toolStateCases());
    tsInsertBefore(order, {"STATE", "ANT_WIDTH"}, {{"STATE", "PERFUSIONANALYSISMODE"}});
    return order;
}

} // namespace

TEST(QXImageConfToolState, TinyMeasureTable)
{
    tsCheck(tinyMeasureCases(), tinyMeasureOrder());
}

TEST(QXImageConfToolState, DisplayMeasureInformationWindowAndDsaTables)
{
    tsCheck(dispMeasureCases(), tsKeys(dispMeasureCases()));
}

TEST(QXImageConfToolState, MprDisplayTable)
{
    tsCheck(mprDisplayCases(), mprDisplayOrder());
}

TEST(QXImageConfToolState, MprStatisticsTable)
{
    tsCheck(mprStatisticsCases(), tsKeys(mprStatisticsCases()));
}

TEST(QXImageConfToolState, CubePassageAndThresholdTables)
{
    tsCheck(curveCases(), curveOrder());
}

TEST(QXImageConfToolState, StackStateTable)
{
    tsCheck(stackStateCases(), stackStateOrder());
}

TEST(QXImageConfToolState, ToolStateTableWithThePreviousState)
{
    tsCheck(toolStateCases(), toolStateOrder(), "[ANNOTATION]\nPREVSTATELOAD=true\n");
}

namespace {

std::vector<TsCase> tsAllCases()
{
    std::vector<TsCase> all;
    for (auto part : {tinyMeasureCases, dispMeasureCases, mprDisplayCases, mprStatisticsCases, curveCases,
                      stackStateCases, toolStateCases}) {
        std::vector<TsCase> cases = part();
        all.insert(all.end(), cases.begin(), cases.end());
    }
    return all;
}

const char* const kTsTargets = "[TINYMEASURE]\nMODALITY=MR,CT\n[TINYMEASURE:CT]\nTARGET:DENSITY=false\n"
                               "TARGET:POSITION=true\n[TINYMEASURE:MR]\nTARGET:DENSITY=true\nTARGET:POSITION=false\n"
                               "[ANNOTATION]\nPREVSTATELOAD=true\n";

} // namespace

TEST(QXImageConfToolState, LoadSaveLoadSaveReachesAFixedPoint)
{
    mtm::checkFixedPoint("");
    mtm::checkFixedPoint(tsFixture(tsAllCases(), kTsTargets));
    // The defaults of the tool state form.
    mtm::checkFixedPoint("[ANNOTATION]\nDEFAULTWIDTH=4\nDEFAULTFONTSIZE=90\nDEFAULTCOLOR=1,2,3\n");
}

TEST(QXImageConfToolState, KeyAudit)
{
    const std::set<std::string> sections = {"TINYMEASURE", "DISPMEASURE", "INFOWINDOW", "DSA",    "MPR",
                                            "ORIENTATION_CUBE", "PASSAGE", "ANALIZE", "STATE", "TINYMEASURE:CT",
                                            "TINYMEASURE:MR"};
    std::set<mtm::RecordingIni::Key> mine;
    for (const TsCase& c : tsAllCases())
        mine.insert({c.section, c.key});
    for (const char* key : {"DEFAULTCOLOR", "DEFAULTWIDTH", "DEFAULTDRAWTYPE", "DEFAULTFONTSIZE", "TEMPLATE_SUBLINE"})
        mine.insert({"ANNOTATION", key});
    mine.insert({"STATE", "PERFUSIONANALYSISMODE"});
    struct Run {
        std::string fixture;
        std::set<mtm::RecordingIni::Key> readOnly;
        std::set<mtm::RecordingIni::Key> writeOnly;
    };
    // Without the previous state the [STATE] form of the tools is written,
    // not read.
    std::set<mtm::RecordingIni::Key> stateForm;
    for (const TsCase& c : toolStateCases())
        stateForm.insert({c.section, c.key});
    stateForm.insert({"STATE", "PERFUSIONANALYSISMODE"});
    // [MPR] PID_OVERLAY goes to the display-profile list, which reads it and
    // never writes it.
    const std::set<mtm::RecordingIni::Key> defaults = {{"ANNOTATION", "DEFAULTCOLOR"},
                                                       {"ANNOTATION", "DEFAULTWIDTH"},
                                                       {"ANNOTATION", "DEFAULTDRAWTYPE"},
                                                       {"ANNOTATION", "DEFAULTFONTSIZE"},
                                                       {"ANNOTATION", "TEMPLATE_SUBLINE"},
                                                       {"MPR", "PID_OVERLAY"}};
    const Run runs[] = {
        {tsFixture(tsAllCases()), defaults, stateForm},
        {"", defaults, stateForm},
        {tsFixture(tsAllCases(), kTsTargets + std::string("[STATE]\nPERFUSIONANALYSISMODE=x\n")),
         {{"MPR", "PID_OVERLAY"}},
         {{"STATE", "PERFUSIONANALYSISMODE"}}},
    };
    for (const Run& run : runs) {
        QXImageConf conf;
        auto in = std::make_unique<mtm::RecordingIni>();
        in->parseText(run.fixture.data(), static_cast<int>(run.fixture.size()));
        mtm::RecordingIni* reads = in.get();
        conf.adoptIniFile(std::move(in));
        conf.loadViewerSettings();
        const std::set<mtm::RecordingIni::Key> read = reads->read;
        auto out = std::make_unique<mtm::RecordingIni>();
        mtm::RecordingIni* writes = out.get();
        conf.adoptIniFile(std::move(out));
        conf.saveViewerSettings();
        std::set<mtm::RecordingIni::Key> notWritten;
        std::set<mtm::RecordingIni::Key> notRead;
        for (const auto& key : read) {
            if ((sections.count(key.first) || mine.count(key)) && !writes->written.count(key))
                notWritten.insert(key);
        }
        for (const auto& key : writes->written) {
            if ((sections.count(key.first) || mine.count(key)) && !read.count(key))
                notRead.insert(key);
        }
        EXPECT_EQ(notWritten, run.readOnly);
        EXPECT_EQ(notRead, run.writeOnly);
    }
}


TEST(QXImageConfToolState, AMissingOrMalformedValueTakesTheDefaultWithOneLogLine)
{
    struct Case {
        const char* section;
        const char* key;
        const char* malformed;
        Get get;
        const char* defaultText;
    };
    const Case cases[] = {
        {"TINYMEASURE", "FONT", "big", [](C c) { return tsFontOf(c.tinyMeasureFont, c.tinyMeasureFontSize); },
         "100,bold,-,MS UI Gothic"},
        {"DISPMEASURE", "FONT", "9,x", [](C c) { return tsFontOf(c.dispMeasureFont, c.dispMeasureFontSize); },
         "100,bold,-,MS UI Gothic"},
        {"TINYMEASURE", "COPYVALUE", "yes", [](C c) { return boolText(c.tinyMeasureCopyValue); }, "true"},
        {"DSA", "INIT_RATE", "3x", [](C c) { return std::to_string(c.dsaInitRate); }, "30"},
        {"MPR", "DISTANCE", "far", [](C c) { return realText(c.mprDistance); }, "5"},
        {"MPR", "LINE_COLOR", "1,2", [](C c) { return colorText(c.mprLineColor); }, "120,120,120"},
        {"MPR", "CLIPALL_SIZE", "a,b", [](C c) { return pointText(c.mprClipAllSize); }, "512,512"},
        {"MPR", "OBLIQUETYPE", "FIX", [](C c) { return std::to_string(c.mprObliqueType); }, "1"},
        {"STATE", "SYNCKEY", "Location", [](C c) { return std::to_string(c.syncKey); }, "1"},
        {"INFOWINDOW", "FORMAT", nullptr, [](C c) { return c.infoWindowFormat; }, "%STUDY_DATE% %STUDY_TIME%"},
        {"PASSAGE", "HILITE_RATIO", "half", [](C c) { return std::to_string(c.passageHiliteRatio); }, "50"},
    };
    for (const Case& c : cases) {
        {
            TempDir dir;
            mtm::LoggingHost host(dir);
            QXImageConf conf;
            conf.setHost(&host);
            mtm::loadText(conf, "");
            EXPECT_EQ(c.get(conf), c.defaultText) << c.key;
            EXPECT_EQ(host.count(c.section, c.key, "missing"), 1) << c.key;
        }
        if (!c.malformed)
            continue;
        TempDir dir;
        mtm::LoggingHost host(dir);
        QXImageConf conf;
        conf.setHost(&host);
        mtm::loadText(conf, std::string("[") + c.section + "]\n" + c.key + "=" + c.malformed + "\n");
        EXPECT_EQ(c.get(conf), c.defaultText) << c.key;
        EXPECT_EQ(host.count(c.section, c.key, "malformed"), 1) << c.key;
    }
}

namespace mtm {

std::string toolStateStretchFixture()
{
    return tsFixture(tsAllCases(), kTsTargets);
}

KeyOrder measureDisplaySaveOrder()
{
    return joinOrders({tinyMeasureOrder(), tsKeys(dispMeasureCases())});
}

KeyOrder mprToToolStateSaveOrder()
{
    return joinOrders(
        {mprDisplayOrder(), tsKeys(mprStatisticsCases()), curveOrder(), stackStateOrder(), toolStateOrder()});
}

} // namespace mtm
