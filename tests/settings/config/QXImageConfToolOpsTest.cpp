// The edge cases of the tiny and display measure, MPR, passage, threshold
// and start-up state sections, and the tool support operations: the VOI
// statistics text, the annotation style of a palette, the display-measure
// step and the save of the per-modality tiny-measure targets.

#include "MenuToMeasureTestSupport.h"

#include "util/Messages.h"

#include <gtest/gtest.h>

#include <QFont>

#include <string>
#include <vector>

namespace {

using mtm::loadText;
using mtm::saveFresh;
using mtm::valueOf;

// Keeps the language of the messages for one test.
class OpsLanguage {
public:
    explicit OpsLanguage(const char* code) : index(util::getLanguageIndex())
    {
        util::fillMessageTable(code);
        util::setLanguageIndex(util::languageIndexOfCode(code));
    }
    ~OpsLanguage()
    {
        const std::string code = index == 0 ? "ja" : util::getLanguageCode();
        util::setLanguageIndex(static_cast<int>(index));
        util::fillMessageTable(code);
    }
    OpsLanguage(const OpsLanguage&) = delete;
    OpsLanguage& operator=(const OpsLanguage&) = delete;

private:
    unsigned index;
};

} // namespace

TEST(QXImageConfToolOps, MeasureFontsAreMadeAndWrittenFromTheMadeFont)
{
    QXImageConf conf;
    loadText(conf, "[TINYMEASURE]\nFONT=100,700,0,128,50,MS UI Gothic\n[DISPMEASURE]\nFONT=120,600,1,128,50,Face\n"
                   "[INFOWINDOW]\nFONT=120,600,1,128,50,Face\n");
    ASSERT_TRUE(conf.tinyMeasureFont && conf.dispMeasureFont);
    EXPECT_TRUE(conf.tinyMeasureFont->bold());
    EXPECT_EQ(conf.tinyMeasureFontSize, 100);
    EXPECT_FALSE(conf.dispMeasureFont->bold());
    EXPECT_TRUE(conf.dispMeasureFont->italic());
    const QFont* before = conf.tinyMeasureFont.get();
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "TINYMEASURE", "FONT"), "100,700,0,1,0,MS UI Gothic");
    EXPECT_EQ(valueOf(*ini, "DISPMEASURE", "FONT"), "120,400,1,1,0,Face");
    EXPECT_EQ(valueOf(*ini, "INFOWINDOW", "FONT"), "120,600,1,128,50,Face");  // as read
    // Every load makes a new font.
    conf.loadViewerSettings();
    EXPECT_NE(conf.tinyMeasureFont.get(), before);
}

TEST(QXImageConfToolOps, SectionEdgeCases)
{
    struct Case {
        const char* ini;
        std::function<std::string(const QXImageConf&)> get;
        const char* loaded;
        const char* section;
        const char* key;
        std::string saved;
    };
    using C = const QXImageConf&;
    const Case cases[] = {
        {"[TINYMEASURE]\nCURSORTYPE=none\n", [](C c) { return std::to_string(c.tinyMeasureCursorType); }, "2",
         "TINYMEASURE", "CURSORTYPE", "none"},
        {"[TINYMEASURE]\nCURSORTYPE=arrow\n", [](C c) { return std::to_string(c.tinyMeasureCursorType); }, "2",
         "TINYMEASURE", "CURSORTYPE", "none"},
        {"[TINYMEASURE]\nDECIMAL=3\n", [](C c) { return std::to_string(c.roundFactor); }, "1000", "TINYMEASURE",
         "DECIMAL", "3"},
        {"[DISPMEASURE]\nINDEX=7\n", [](C c) { return std::to_string(c.dispMeasureIndex); }, "7", "DISPMEASURE",
         "INDEX", "7"},
        {"[DISPMEASURE]\nSHAPE=Rect\n", [](C c) { return std::to_string(c.dispMeasureShape); }, "1", "DISPMEASURE",
         "SHAPE", "circle"},
        {"[INFOWINDOW]\nFORMAT=a<br>b\n", [](C c) { return c.infoWindowFormat; }, "a\r\nb", "INFOWINDOW", "FORMAT",
         "a<br>b"},
        {"[MPR]\nLINE_COLOR=10,20,30\n",
         [](C c) {
             return mtm::colorText(c.mprObliqueColor) + "/" + mtm::colorText(c.mprOrthoColors[0]) + "/" +
                    mtm::colorText(c.mprOrthoColors[1]) + "/" + mtm::colorText(c.mprOrthoColors[2]);
         },
         "10,20,30/10,20,30/10,20,30/10,20,30", "MPR", "ORTHO_COLOR:3", "10,20,30"},
        {"[MPR]\nOBLIQUETYPE=FIX\n", [](C c) { return std::to_string(c.mprObliqueType); }, "1", "MPR", "OBLIQUETYPE",
         "free"},
        {"[MPR]\nFILTERTYPE=dont\n", [](C c) { return std::to_string(c.mprFilterType); }, "0", "MPR", "FILTERTYPE",
         "dont"},
        {"[MPR]\nQSIZE:5=99\n", [](C c) { return std::to_string(c.mprQuickSizes[3]); }, "256", "MPR", "QSIZE:5",
         "<missing>"},
        {"[MPR]\nPEEKTYPE=MAX\n", [](C c) { return std::to_string(c.mprRoiStats.peakType); }, "0", "MPR", "PEEKTYPE",
         ""},
        {"[ANALIZE]\nBELOW:3=abc\n",
         [](C c) { return std::to_string(c.analyzeThresholds[3].set) + mtm::realText(c.analyzeThresholds[3].value); },
         "10", "ANALIZE", "BELOW:3", "0"},
        {"[ANALIZE]\nBELOW:5=\n", [](C c) { return std::to_string(c.analyzeThresholds[5].set); }, "0", "ANALIZE",
         "BELOW:5", ""},
        {"[STATE]\nSYNCKEY=landmark\n", [](C c) { return std::to_string(c.syncKey); }, "2", "STATE", "SYNCKEY",
         "imagepos"},
        {"[STATE]\nSYNCKEY=topimage\n", [](C c) { return std::to_string(c.syncKey); }, "1", "STATE", "SYNCKEY",
         "location"},
        {"[STATE]\nSYNCKEY=topimage2\n", [](C c) { return std::to_string(c.syncKey); }, "1", "STATE", "SYNCKEY",
         "location"},
        {"[STATE]\nSYNCKEY=Location\n", [](C c) { return std::to_string(c.syncKey); }, "1", "STATE", "SYNCKEY",
         "location"},
        {"[STATE]\nSYNCKEY=None\n", [](C c) { return std::to_string(c.syncKey); }, "1", "STATE", "SYNCKEY",
         "location"},
        {"[STATE]\nLISTMODE=Horz\n", [](C c) { return std::to_string(c.listMode); }, "0", "STATE", "LISTMODE", ""},
        {"[ANNOTATION]\nPREVSTATELOAD=true\n[STATE]\nANT_WIDTH=3\n",
         [](C c) {
             return std::to_string(c.antStyleWidths[0]) + std::to_string(c.antStyleWidths[1]) +
                    std::to_string(c.antStyleWidths[2]);
         },
         "311", "STATE", "ANT_WIDTH", "3, 1, 1"},
        {"[ANNOTATION]\nPREVSTATELOAD=false\nDEFAULTFONTSIZE=90\nDEFAULTWIDTH=2\nDEFAULTDRAWTYPE=outline\n"
         "[STATE]\nANTMODE=line\nANT_FONTSIZE=1,2,3\n",
         [](C c) {
             return std::to_string(c.antStyleFontSizes[0]) + "," + std::to_string(c.antStyleFontSizes[1]) + "," +
                    std::to_string(c.antStyleFontSizes[2]) + "/" + std::to_string(c.antStyleWidths[2]) + "/" +
                    std::to_string(c.antDrawType) + "/" + std::to_string(c.antTool + c.markingTool + c.measureTool);
         },
         "90,90,90/2/2/0", "STATE", "ANT_FONTSIZE", "90, 90, 90"},
        {"[ANNOTATION]\nPREVSTATELOAD=true\n[STATE]\nPERFUSIONANALYSISMODE=line\n",
         [](C c) { return std::to_string(c.perfusionAnalysisTool); }, "0", "STATE", "PERFUSIONANALYSISMODE",
         QXImageConf::measureToolName(0)},
        {"[ANNOTATION]\nCOLOR1=9,8,7\n", [](C c) { return mtm::colorText(c.antColor); }, "9,8,7", "STATE",
         "ANT_COLOR", "9,8,7"},
        {"[ANNOTATION]\nPREVSTATELOAD=true\nCOLOR1=9,8,7\n", [](C c) { return mtm::colorText(c.antColor); },
         "9,8,7", "STATE", "ANT_COLOR", "9,8,7"},
    };
    for (const Case& c : cases) {
        QXImageConf conf;
        loadText(conf, c.ini);
        EXPECT_EQ(c.get(conf), c.loaded) << c.ini;
        IniFileManager* ini = saveFresh(conf);
        EXPECT_EQ(valueOf(*ini, c.section, c.key), c.saved) << c.ini;
    }
}

TEST(QXImageConfToolOps, SyncKeySetAtRunTimeAndMouseModesResetByAReload)
{
    QXImageConf conf;
    loadText(conf, "[OPTION]\nDEFAULTDIVIDE=3,2\n[STATE]\nMONITOR_SPLIT=2\n");
    EXPECT_EQ(conf.monitorSplit, 2);
    EXPECT_EQ(conf.panelColumns, 3);
    EXPECT_EQ(conf.panelRows, 2);
    conf.syncKey = 5;
    conf.monitorSplit = 4;
    conf.currentDrag[QXImageConf::kLeft] = 17;
    conf.modeFlags[3] = true;
    conf.anyModeOn = true;
    conf.layoutJoinMonitor = true;
    conf.mouseModeValue = 9;
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "STATE", "SYNCKEY"), "landmark");
    EXPECT_EQ(valueOf(*ini, "STATE", "MONITOR_SPLIT"), "2");  // the configured split
    ini->setValue("STATE", "MONITOR_SPLIT", "3");
    conf.loadViewerSettings();
    EXPECT_EQ(conf.syncKey, 2);
    EXPECT_EQ(conf.monitorSplit, 3);
    EXPECT_EQ(conf.currentDrag, conf.configuredDrag);
    EXPECT_FALSE(conf.modeFlags[3]);
    EXPECT_FALSE(conf.anyModeOn);
    EXPECT_FALSE(conf.layoutJoinMonitor);
    EXPECT_EQ(conf.mouseModeValue, 0);
}

TEST(QXImageConfToolOps, PassageNumbersKeepTheirValueAcrossAReload)
{
    QXImageConf conf;
    loadText(conf, "");
    EXPECT_EQ(conf.passageHiliteRatio, 50);
    conf.passageHiliteRatio = 75;
    conf.passageShadowLutIndex = 2;
    conf.loadViewerSettings();
    EXPECT_EQ(conf.passageHiliteRatio, 75);
    EXPECT_EQ(conf.passageShadowLutIndex, 2);
    EXPECT_EQ(conf.passageHiliteLutIndex, -1);
}

TEST(QXImageConfToolOps, WithoutTheStatisticsKeysRoiAndVoiShowMinimumMaximumAndMean)
{
    QXImageConf conf;
    loadText(conf, "");
    for (const QXImageConf::MprStatItems* s : {&conf.mprRoiStats, &conf.mprVoiStats}) {
        EXPECT_TRUE(s->minimum && s->maximum && s->average);
        EXPECT_FALSE(s->median || s->sd || s->japanese);
        EXPECT_EQ(s->peakType, 0);
        EXPECT_EQ(s->peakSize, 10.0);
    }
    EXPECT_FALSE(conf.mprVoiVolume);
}

TEST(QXImageConfToolOps, StatisticsText)
{
    struct Case {
        const char* ini;
        const char* language;
        int size;
        double values[5];
        std::string text;
    };
    const Case cases[] = {
        {"", "en", 10, {1.234, 5.678, 3, 0, 0}, "10 mm - min=1.23 max=5.68 ave=3"},
        {"[MPR]\nVOI:MIN=false\nVOI:MAX=false\nVOI:AVE=false\nVOI:SD=true\n", "en", 4, {1, 2, 3, 4, 5.555},
         "4 mm - sd=5.56"},
        {"[MPR]\nVOI:MAX=false\nVOI:AVE=false\n", "en", 1, {-2.346, 0, 0, 0, 0}, "1 mm - min=-2.35"},
        {"[MPR]\nVOI:MAX=false\nVOI:AVE=false\n", "en", 1, {2.346, 0, 0, 0, 0}, "1 mm - min=2.35"},
        {"[MPR]\nVOI:MIN=false\nVOI:MAX=false\nVOI:AVE=false\n", "en", 7, {1, 2, 3, 4, 5}, "7 mm - "},
        {"[MPR]\nVOI:MEDIAN=true\nVOI:SD=true\n", "en", 2, {1, 2, 3, 4, 5},
         "2 mm - min=1 max=2 ave=3 med=4 sd=5"},
        // Beyond 32 bits.
        {"", "en", 1, {3e9, -25000000.126, 21474837.5, 0, 0}, "1 mm - min=3e+09 max=-2.5e+07 ave=2.14748e+07"},
        {"[MPR]\nVOI:JAPANEESE=true\nVOI:MIN=false\nVOI:MAX=false\nVOI:MEDIAN=true\n", "ja", 5, {0, 0, 1.5, 2, 0},
         "5 mm - 平均：1.5、中央：2"},
        {"[MPR]\nVOI:JAPANEESE=true\nVOI:MIN=false\nVOI:MAX=false\nVOI:MEDIAN=true\n", "en", 5, {0, 0, 1.5, 2, 0},
         "5 mm - Average:1.5, Median: 2"},
        {"[MPR]\nVOI:JAPANEESE=true\nVOI:SD=true\n", "en", 3, {1, 2, 3, 0, 4},
         "3 mm - Minimum: 1, Maximum: 2, Average: 3, SD: 4"},
    };
    for (const Case& c : cases) {
        OpsLanguage language(c.language);
        QXImageConf conf;
        loadText(conf, c.ini);
        EXPECT_EQ(conf.formatStatisticsText(c.size, c.values[0], c.values[1], c.values[2], c.values[3], c.values[4]),
                  c.text)
            << c.ini;
    }
}

TEST(QXImageConfToolOps, AnnotationStyleByPaletteKind)
{
    QXImageConf conf;
    loadText(conf, "[ANNOTATION]\nPREVSTATELOAD=true\n[STATE]\nANT_WIDTH=2,3,4\nANT_FONTSIZE=80,90,100\n");
    const struct {
        unsigned kind;
        int width;
        int size;
    } cases[] = {{0, 2, 80}, {1, 3, 90}, {2, 4, 100}, {7, 4, 100}, {static_cast<unsigned>(-1), 4, 100}};
    for (const auto& c : cases) {
        conf.selectAntStyle(c.kind);
        EXPECT_EQ(conf.antLineWidth, c.width) << c.kind;
        EXPECT_EQ(conf.antFontSize, c.size) << c.kind;
    }
}

TEST(QXImageConfToolOps, DisplayMeasureStep)
{
    const struct {
        int from;
        int step;
        int to;
    } cases[] = {{4, 1, 0}, {0, -1, 4}, {0, 12, 2}, {7, 1, 3}, {2, -13, 4}, {0, 2147483647, 2}};
    QXImageConf conf;
    for (const auto& c : cases) {
        conf.dispMeasureIndex = c.from;
        conf.stepDispMeasureIndex(c.step);
        EXPECT_EQ(conf.dispMeasureIndex, c.to) << c.from << " " << c.step;
    }
}

TEST(QXImageConfToolOps, TinyMeasureTargetsSave)
{
    QXImageConf conf;
    conf.tinyMeasureTargets["MR"] = {false, true};
    conf.tinyMeasureTargets["CT"] = {true, false};
    conf.tinyMeasureTargets[""] = {true, true};
    IniFileManager ini;
    const std::string old = "[TINYMEASURE]\nMODALITY=US,CT,,XA\n[TINYMEASURE:US]\nTARGET:DENSITY=true\n"
                            "[TINYMEASURE:XA]\nTARGET:DENSITY=true\n[TINYMEASURE:CT]\nTARGET:DENSITY=false\n";
    ini.parseText(old.data(), static_cast<int>(old.size()));
    conf.saveTinyMeasureTargets(ini);
    EXPECT_EQ(valueOf(ini, "TINYMEASURE", "MODALITY"), "CT,MR");
    EXPECT_EQ(valueOf(ini, "TINYMEASURE:CT", "TARGET:DENSITY"), "true");
    EXPECT_EQ(valueOf(ini, "TINYMEASURE:CT", "TARGET:POSITION"), "false");
    EXPECT_EQ(valueOf(ini, "TINYMEASURE:MR", "TARGET:DENSITY"), "false");
    EXPECT_EQ(valueOf(ini, "TINYMEASURE:MR", "TARGET:POSITION"), "true");
    EXPECT_FALSE(ini.hasSection("TINYMEASURE:US"));
    EXPECT_FALSE(ini.hasSection("TINYMEASURE:XA"));
    EXPECT_FALSE(ini.hasSection("TINYMEASURE:"));
    // A modality listed twice keeps the section just written.
    IniFileManager twice;
    const std::string listed = "[TINYMEASURE]\nMODALITY=CT,MR,CT\n";
    twice.parseText(listed.data(), static_cast<int>(listed.size()));
    conf.saveTinyMeasureTargets(twice);
    EXPECT_EQ(valueOf(twice, "TINYMEASURE", "MODALITY"), "CT,MR");
    EXPECT_EQ(valueOf(twice, "TINYMEASURE:CT", "TARGET:DENSITY"), "true");
    // And back.
    QXImageConf back;
    back.loadTinyMeasureTargets(&ini);
    EXPECT_FALSE(back.isTinyMeasureDensity("MR"));
    EXPECT_TRUE(back.isTinyMeasurePosition("MR"));
    EXPECT_TRUE(back.isTinyMeasureDensity("CT"));
}
