// The annotation settings and the measurement settings read inside them.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "annotation/AntCRatio.h"
#include "annotation/AntCircle.h"
#include "annotation/AntFree.h"
#include "annotation/AntObject.h"
#include "annotation/MeasureROI.h"
#include "annotation/MeasureResultCtrl.h"
#include "annotation/MeasureVOI.h"
#include "image/draw/DrawUtil.h"
#include "ui/base/CommandTable.h"

#include <gtest/gtest.h>

namespace mtm {
namespace {

std::string wordOf(int v, std::initializer_list<const char*> words)
{
    int i = 0;
    for (const char* w : words) {
        if (i++ == v)
            return w;
    }
    return "?";
}

std::vector<KeyCase> annotationCases()
{
#define ANT_BOOL(m) [](C c) { return boolText(c.m); }
#define ANT_INT(m) [](C c) { return std::to_string(c.m); }
    std::vector<KeyCase> cases = {
        {"ANNOTATION", "PREVSTATELOAD", "true", ANT_BOOL(antPrevStateLoad), "false"},
        {"ANNOTATION", "IMECONTROL", "true", ANT_BOOL(antImeControl), "false"},
        {"ANNOTATION", "ANTONFLAG", "true", ANT_BOOL(antOnFlag), "false"},
        {"ANNOTATION", "AUTO_NUMBER", "true", ANT_BOOL(antAutoNumber), "false"},
        {"ANNOTATION", "NUMBER_OF_STACK", "true", ANT_BOOL(antNumberOfStack), "false"},
        {"ANNOTATION", "ARROWTEXT", "false", ANT_BOOL(antArrowText), "true"},
        {"ANNOTATION", "ENTERFINISH", "true", ANT_BOOL(antEnterFinish), "false"},
        {"ANNOTATION", "QUICKARROWLENGTH", "-5", ANT_INT(quickArrowLength), "20"},
        {"ANNOTATION", "INITIAL_NO_SELECT", "true", ANT_BOOL(antInitialNoSelect), "false"},
        {"ANNOTATION", "ANT_NO_ZOOM_WIDTH", "true", ANT_BOOL(antNoZoomWidth), "false"},
        {"ANNOTATION", "WARN_UNSAVED_DATA", "true", ANT_BOOL(antWarnUnsavedData), "false"},
        {"ANNOTATION", "CRATIO", "type3", [](C c) { return wordOf(c.cratioType, {"", "type1", "type2", "type3"}); },
         ""},
        {"ANNOTATION", "CRATIO:DRAW_BICOLOR", "true", [](C) { return boolText(AntCRatio::isDrawBicolor()); },
         "false"},
        {"ANNOTATION", "CRATIO:BREAST_COLOR", "1,2,3", [](C) { return colorText(AntCRatio::getBreastColor()); },
         "255,0,0"},
        {"ANNOTATION", "CRATIO:HART_COLOR", "4,5,6", [](C) { return colorText(AntCRatio::getHeartColor()); },
         "0,0,255"},
        {"ANNOTATION", "EVERYCOPY_RESULT", "true", ANT_BOOL(everyCopyResult), "false"},
    };
    const char* const colors[13] = {"255,255,255", "0,0,0",       "64,64,64",  "128,128,128", "192,192,192",
                                    "255,0,0",     "0,255,0",     "0,0,255",   "0,255,255",   "255,0,255",
                                    "255,255,0",   "255,200,0",   "255,175,175"};
    for (std::size_t i = 0; i < 13; ++i)
        cases.push_back({"ANNOTATION", "COLOR" + std::to_string(i + 1), "7,8," + std::to_string(i),
                         [i](C c) { return colorText(c.antColors[i]); }, colors[i]});
    cases.push_back({"ANNOTATION", "COLOR_CYCLE", "true", ANT_BOOL(antColorCycle), "false"});
    const int widths[6] = {1, 2, 4, 6, 8, 10};
    for (std::size_t i = 0; i < 6; ++i)
        cases.push_back({"ANNOTATION", "WIDTH" + std::to_string(i + 1), std::to_string(20 + i),
                         [i](C c) { return std::to_string(c.antWidths[i]); }, std::to_string(widths[i])});
    cases.push_back({"PRECISECIRRCLE_ROI_PRESET", "PRECISECIRCLE_ROI_DISP_TYPE", "area",
                     [](C c) { return wordOf(c.preciseCircleDispType, {"dia", "area"}); }, "dia"});
    for (std::size_t i = 0; i < 5; ++i)
        cases.push_back({"PRECISECIRRCLE_ROI_PRESET", "PRECISECIRCLE_ROI_PRESET_VALUE:" + std::to_string(i),
                         "2.5", [i](C c) { return realText(c.preciseCirclePresets[i]); }, std::to_string(10 * (i + 1))});
    cases.push_back({"ANNOTATION", "SUVTYPE", "SUVbsa",
                     [](C) { return wordOf(MeasureROI::getSuvType(), {"SUVbw", "SUVlbm", "SUVbsa"}); }, "SUVbw"});
    cases.push_back({"ANNOTATION", "PEAKTYPE", "hiregion",
                     [](C) { return wordOf(MeasureROI::getPeakType(), {"none", "max", "hiregion"}); }, "none"});
    cases.push_back(
        {"ANNOTATION", "PEAKSIZE", "7", [](C) { return std::to_string(MeasureROI::getPeakSize()); }, "12"});
    cases.push_back({"ANNOTATION", "PEAKTYPEVOI", "max",
                     [](C) { return wordOf(MeasureVOI::getPeakType(), {"none", "max", "hiregion"}); }, "none"});
    cases.push_back(
        {"ANNOTATION", "PEAKVOLUMEVOI", "250.5", [](C) { return realText(MeasureVOI::getPeakVolume()); }, "1000"});
    cases.push_back(
        {"ANNOTATION", "LBM_FORMULA", "2", [](C) { return std::to_string(MeasureROI::getLbmFormula()); }, "0"});
    cases.push_back({"ANNOTATION", "NO_ANTCURSOR", "true", ANT_BOOL(noAntCursor), "false"});
    cases.push_back({"ANNOTATION", "PLUS_ANTCURSOR", "true", ANT_BOOL(plusAntCursor), "false"});
    cases.push_back(
        {"ANNOTATION", "DRAW_CIRCLE_CENTER", "true", [](C) { return boolText(AntCircle::isDrawCenter()); }, "false"});
    cases.push_back({"ANNOTATION", "TRACKER_TYPE", "cross",
                     [](C c) { return wordOf(c.trackerType, {"normal", "rect", "circle", "cross"}); }, "normal"});
    cases.push_back({"ANNOTATION", "TRACKER_SIZE", "midium",
                     [](C c) { return c.trackerSize == 4 ? "small" : c.trackerSize == 6 ? "midium" : "large"; },
                     "small"});
    cases.push_back({"ANNOTATION", "ANT_POINT_DOMAIN", "9",
                     [](C) { return std::to_string(AntObject::getPointDomain()); }, "6"});
    const char* const autoKeys[5] = {"CRUSTER_SIZE", "HISTGRAM_BIAS", "EXPANSION", "CONTRACTION", "CROP"};
    const int autoDefaults[5] = {20, 10, 6, 3, 1};
    for (std::size_t i = 0; i < 5; ++i)
        cases.push_back({"AUTOAREA", autoKeys[i], std::to_string(40 + i),
                         [i](C c) { return std::to_string(c.autoAreaParams[i]); }, std::to_string(autoDefaults[i])});
    cases.push_back({"ECHOCALIBRATION", "SERIES_CALIBRATION", "true", ANT_BOOL(echoSeriesCalibration), "false"});
    for (std::size_t i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i + 1);
        cases.push_back({"ANNOTATION", "FIXEDTEXT:" + n, "text " + n, [i](C c) { return c.fixedTexts[i].text; }, ""});
        cases.push_back({"ANNOTATION", "FIXEDCOLOR:" + n, "0,0," + n,
                         [i](C c) { return colorText(c.fixedTexts[i].color); }, "255,255,255"});
        cases.push_back(
            {"ANNOTATION", "FIXEDFILL:" + n, "true", [i](C c) { return boolText(c.fixedTexts[i].fill); }, "false"});
    }
    cases.push_back({"ANNOTATION", "QLV_COLOR", "10,20,30", [](C c) { return colorText(c.qlvColor); },
                     "255,255,255"});
    for (std::size_t i = 0; i < 15; ++i) {
        const std::string n = std::to_string(i + 1);
        const char* defaults[4][2] = {{"41", "0"}, {"50", "0"}, {"70", "0"}, {"2.5", "1"}};
        cases.push_back({"MTV_PRESET", "MTV_PRESET_VAL:" + n, "3.25",
                         [i](C c) { return realText(c.mtvPresets[i].value); }, i < 4 ? defaults[i][0] : "0"});
    }
#undef ANT_BOOL
#undef ANT_INT
    return cases;
}

TEST(QXImageConfAnnotation, DefaultsAndNonDefaultValues)
{
    checkCases(annotationCases());
    // The MTV types (a type alone also keeps the standard thresholds away).
    for (int n = 1; n <= 15; ++n) {
        QXImageConf conf;
        loadText(conf, "[MTV_PRESET]\nMTV_PRESET_TYPE:" + std::to_string(n) + "=2\n");
        EXPECT_EQ(conf.mtvPresets[static_cast<std::size_t>(n - 1)].type, 2) << n;
    }
}

// The save order of the annotation settings: the entry switches, the
// cardio-thoracic ratio and result keys, the colours and widths, the
// measurement keys up to the peak settings, the cursor and tracker keys,
// [AUTOAREA] and [ECHOCALIBRATION], the fixed texts, the palettes and the
// quantitative colour. A result format adds its keys after the ratio's.
KeyOrder annotationOrder()
{
    const auto keys = [](const char* section, std::initializer_list<const char*> names) {
        KeyOrder order;
        for (const char* name : names)
            order.emplace_back(section, name);
        return order;
    };
    const char* a = "ANNOTATION";
    return joinOrders({
        keys(a, {"PREVSTATELOAD", "IMECONTROL", "ANTONFLAG", "AUTO_NUMBER", "NUMBER_OF_STACK", "ARROWTEXT",
                 "ENTERFINISH", "QUICKARROWLENGTH", "INITIAL_NO_SELECT", "ANT_NO_ZOOM_WIDTH", "WARN_UNSAVED_DATA",
                 "CRATIO", "CRATIO:DRAW_BICOLOR", "CRATIO:BREAST_COLOR", "CRATIO:HART_COLOR", "EVERYCOPY_RESULT"}),
        numberedKeys(a, {"COLOR"}, 1, 13),
        keys(a, {"COLOR_CYCLE"}),
        numberedKeys(a, {"WIDTH"}, 1, 6),
        keys("PRECISECIRRCLE_ROI_PRESET", {"PRECISECIRCLE_ROI_DISP_TYPE"}),
        numberedKeys("PRECISECIRRCLE_ROI_PRESET", {"PRECISECIRCLE_ROI_PRESET_VALUE:"}, 0, 4),
        keys(a, {"SUVTYPE", "PEAKTYPE", "PEAKSIZE", "PEAKTYPEVOI", "PEAKVOLUMEVOI", "NO_ANTCURSOR", "PLUS_ANTCURSOR",
                 "DRAW_CIRCLE_CENTER", "TRACKER_TYPE", "TRACKER_SIZE", "ANT_POINT_DOMAIN"}),
        keys("AUTOAREA", {"CRUSTER_SIZE", "HISTGRAM_BIAS", "EXPANSION", "CONTRACTION", "CROP"}),
        keys("ECHOCALIBRATION", {"SERIES_CALIBRATION"}),
        numberedKeys(a, {"FIXEDTEXT:", "FIXEDCOLOR:", "FIXEDFILL:"}, 1, 20),
        keys(a, {"PALETTE:ANT", "PALETTE:MARKING", "PALETTE:MEASURE", "PALETTE:OPERATION", "QLV_COLOR"}),
    });
}

// Each MTV preset's threshold, then its type.
KeyOrder mtvOrder()
{
    return numberedKeys("MTV_PRESET", {"MTV_PRESET_VAL:", "MTV_PRESET_TYPE:"}, 1, 15);
}

// The keys of the order in one section.
std::vector<std::string> keysIn(const KeyOrder& order, const std::string& section)
{
    std::vector<std::string> keys;
    for (const auto& [s, key] : order) {
        if (s == section)
            keys.push_back(key);
    }
    return keys;
}

TEST(QXImageConfAnnotation, TheSaveWritesTheKeysInTheirOrder)
{
    for (const char* text : {"", "[ANNOTATION]\nRESULTTYPE=single\nPALETTE:PERFUSIONANALYSIS=\nLBM_FORMULA=3\n"}) {
        QXImageConf conf;
        loadText(conf, text);
        SequenceIni* ini = saveFresh(conf);
        checkWrittenInOrder(*ini, annotationOrder(), text);
        checkWrittenInOrder(*ini, mtvOrder(), text);
        // Each section holds exactly these keys; the kept result format key
        // follows the ratio's colours.
        std::vector<std::string> annotation = keysIn(annotationOrder(), "ANNOTATION");
        if (*text) {
            auto at = std::find(annotation.begin(), annotation.end(), "EVERYCOPY_RESULT");
            annotation.insert(at, "RESULTTYPE");
        }
        EXPECT_EQ(keysOf(*ini, "ANNOTATION"), annotation) << text;
        for (const char* section : {"PRECISECIRRCLE_ROI_PRESET", "AUTOAREA", "ECHOCALIBRATION"})
            EXPECT_EQ(keysOf(*ini, section), keysIn(annotationOrder(), section)) << section;
        EXPECT_EQ(keysOf(*ini, "MTV_PRESET"), keysIn(mtvOrder(), "MTV_PRESET"));
    }
    QXImageConf conf;
    loadText(conf, "");
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "MTV_PRESET", "MTV_PRESET_VAL:4"), "2.5");
    EXPECT_EQ(valueOf(*ini, "MTV_PRESET", "MTV_PRESET_TYPE:4"), "1");
    EXPECT_EQ(valueOf(*ini, "MTV_PRESET", "MTV_PRESET_VAL:15"), "0");
    EXPECT_EQ(valueOf(*ini, "PRECISECIRRCLE_ROI_PRESET", "PRECISECIRCLE_ROI_PRESET_VALUE:4"), "50");
    EXPECT_EQ(valueOf(*ini, "ANNOTATION", "CRATIO"), "");
    EXPECT_EQ(valueOf(*ini, "ANNOTATION", "SUVTYPE"), "SUVbw");
    EXPECT_EQ(valueOf(*ini, "ANNOTATION", "PEAKVOLUMEVOI"), "1000");
}

TEST(QXImageConfAnnotation, SharedValuesAndHandles)
{
    QXImageConf conf;
    loadText(conf, "[ANNOTATION]\nTRACKER_TYPE=circle\nTRACKER_SIZE=large\nANT_POINT_DOMAIN=8\n"
                   "[AUTOAREA]\nCRUSTER_SIZE=5\nCROP=0\n");
    EXPECT_EQ(DrawUtil::handleStyle(), 2);
    EXPECT_EQ(DrawUtil::handleHalfSize(), 12);
    EXPECT_EQ(AntFree::getAutoAreaParams(), (AntFree::AutoAreaParams{5, 10, 6, 3, 0}));
    // Changed elsewhere after the load: the save writes the shared value.
    AntObject::setPointDomain(11);
    AntCRatio::setHeartColor(makeColorRef(9, 9, 9));
    MeasureVOI::setPeakVolume(12.5);
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "ANNOTATION", "ANT_POINT_DOMAIN"), "11");
    EXPECT_EQ(valueOf(*ini, "ANNOTATION", "CRATIO:HART_COLOR"), "9,9,9");
    EXPECT_EQ(valueOf(*ini, "ANNOTATION", "PEAKVOLUMEVOI"), "12.5");
    EXPECT_EQ(valueOf(*ini, "ANNOTATION", "TRACKER_SIZE"), "large");
    loadText(conf, "");
    EXPECT_EQ(AntObject::getPointDomain(), 6);
    EXPECT_EQ(DrawUtil::handleStyle(), 0);
    EXPECT_EQ(DrawUtil::handleHalfSize(), 4);
}

TEST(QXImageConfAnnotation, WordEdgeCases)
{
    QXImageConf conf;
    loadText(conf, "[ANNOTATION]\nSUVTYPE=suvlbm\nTRACKER_SIZE=Large\nTRACKER_TYPE=Rect\nCRATIO=Type1\n"
                   "PEAKTYPE=MAX\n[PRECISECIRRCLE_ROI_PRESET]\nPRECISECIRCLE_ROI_DISP_TYPE=Area\n"
                   "PRECISECIRCLE_ROI_PRESET_VALUE:0=1.5\nPRECISECIRCLE_ROI_PRESET_VALUE:5=99\n");
    EXPECT_EQ(MeasureROI::getSuvType(), 0);
    EXPECT_EQ(conf.trackerSize, 4);
    EXPECT_EQ(conf.trackerType, 0);
    EXPECT_EQ(conf.cratioType, 0);
    EXPECT_EQ(MeasureROI::getPeakType(), 0);
    EXPECT_EQ(conf.preciseCircleDispType, 0);
    EXPECT_DOUBLE_EQ(conf.preciseCirclePresets[0], 1.5);
    EXPECT_DOUBLE_EQ(conf.preciseCirclePresets[4], 50);
    // Values outside the tables.
    MeasureROI::setSuvType(7);
    MeasureROI::setPeakType(-1);
    conf.trackerType = 4;
    conf.preciseCircleDispType = 3;
    conf.cratioType = 4;
    struct Size {
        int size;
        const char* word;
    };
    for (const Size& s : {Size{0, "small"}, Size{4, "small"}, Size{5, "midium"}, Size{6, "midium"},
                          Size{7, "large"}, Size{30, "large"}}) {
        conf.trackerSize = s.size;
        IniFileManager* ini = saveFresh(conf);
        EXPECT_EQ(valueOf(*ini, "ANNOTATION", "TRACKER_SIZE"), s.word) << s.size;
        EXPECT_EQ(valueOf(*ini, "ANNOTATION", "SUVTYPE"), "SUVbw");
        EXPECT_EQ(valueOf(*ini, "ANNOTATION", "PEAKTYPE"), "none");
        EXPECT_EQ(valueOf(*ini, "ANNOTATION", "TRACKER_TYPE"), "");
        EXPECT_EQ(valueOf(*ini, "ANNOTATION", "CRATIO"), "");
        EXPECT_EQ(valueOf(*ini, "PRECISECIRRCLE_ROI_PRESET", "PRECISECIRCLE_ROI_DISP_TYPE"), "dia");
        EXPECT_FALSE(ini->hasKey("PRECISECIRRCLE_ROI_PRESET", "PRECISECIRCLE_ROI_PRESET_VALUE:5"));
    }
}

TEST(QXImageConfAnnotation, MtvPresetDefaultsOnlyWhenNothingIsSet)
{
    const struct {
        const char* text;
        double first;
        int fourthType;
    } cases[] = {
        {"", 41.0, 1},
        {"[MTV_PRESET]\nMTV_PRESET_TYPE:15=1\n", 0.0, 0},
        {"[MTV_PRESET]\nMTV_PRESET_VAL:1=0\nMTV_PRESET_TYPE:1=0\n", 41.0, 1},
        {"[MTV_PRESET]\nMTV_PRESET_VAL:9=0.5\n", 0.0, 0},
    };
    for (const auto& c : cases) {
        QXImageConf conf;
        loadText(conf, c.text);
        EXPECT_DOUBLE_EQ(conf.mtvPresets[0].value, c.first) << c.text;
        EXPECT_EQ(conf.mtvPresets[3].type, c.fourthType) << c.text;
    }
    QXImageConf conf;
    loadText(conf, "");
    EXPECT_DOUBLE_EQ(conf.mtvPresets[1].value, 50.0);
    EXPECT_DOUBLE_EQ(conf.mtvPresets[2].value, 70.0);
    EXPECT_DOUBLE_EQ(conf.mtvPresets[3].value, 2.5);
    EXPECT_DOUBLE_EQ(conf.mtvPresets[4].value, 0.0);
}

std::vector<int> paletteDefaults(int kind)
{
    std::vector<int> ids;
    CommandTable::getDefaultCommands(ids, 4, kind);
    return ids;
}

TEST(QXImageConfAnnotation, PaletteLists)
{
    const struct {
        QXImageConf::Palette palette;
        const char* key;
        int kind;
    } palettes[] = {{QXImageConf::kPaletteAnt, "PALETTE:ANT", 1},
                    {QXImageConf::kPaletteMarking, "PALETTE:MARKING", 2},
                    {QXImageConf::kPaletteMeasure, "PALETTE:MEASURE", 3},
                    {QXImageConf::kPaletteOperation, "PALETTE:OPERATION", 8},
                    {QXImageConf::kPalettePerfusion, "PALETTE:PERFUSIONANALYSIS", 9}};
    QXImageConf conf;
    loadText(conf, "");
    for (const auto& p : palettes) {
        if (p.palette != QXImageConf::kPalettePerfusion) {
            EXPECT_EQ(conf.paletteCommands[p.palette], paletteDefaults(p.kind)) << p.key;
        }
    }
    // The perfusion palette's default text: names of the table and
    // separators for the others.
    std::vector<int> perfusion;
    for (const char* name :
         {"PERFANALYS_ROI_SELECT", "PERFANALYS_ROI_CHECK_CONFIRM", "PERFANALYS_ROI_LV", "PERFANALYS_ROI_SPV",
          "PERFANALYS_ROI_SMV", "PERFANALYS_ROI_RRV", "PERFANALYS_ROI_IVC", "PERFANALYS_ROI_AAO", "PERFANALYS_ROI_PV",
          "PERFANALYS_ROI_SPLEEN", "PERFANALYS_ROI_LIVER", "PERFANALYS_ROI_MUSCLE", "PERFANALYS_ROI_TIME_T1",
          "PERFANALYS_ROI_DOANALYZE", "PERFANALYS_ROI_DODPIDSI", "PERFANALYS_ROIs_CLIPBOARD",
          "PERFANALYS_ROI_JUMP_DISTANCE_SETTING"})
        perfusion.push_back(static_cast<int>(CommandTable::idOf(name)));
    EXPECT_EQ(conf.paletteCommands[QXImageConf::kPalettePerfusion], perfusion);

    // Each key fills its own list; "-" and unknown names are separators.
    for (const auto& p : palettes) {
        QXImageConf one;
        loadText(one, std::string("[ANNOTATION]\n") + p.key + "=ANNOTATION_COPY,-,ANNOTATION_CUT,NOPE\n");
        EXPECT_EQ(one.paletteCommands[p.palette], (std::vector<int>{32782, 0, 32783, 0})) << p.key;
        IniFileManager* ini = saveFresh(one);
        if (p.palette == QXImageConf::kPalettePerfusion) {
            EXPECT_FALSE(ini->hasKey("ANNOTATION", p.key));
        } else {
            EXPECT_EQ(valueOf(*ini, "ANNOTATION", p.key), "ANNOTATION_COPY,-,ANNOTATION_CUT,-") << p.key;
        }
    }
    // Present but empty: the kind's defaults.
    QXImageConf empty;
    loadText(empty, "[ANNOTATION]\nPALETTE:PERFUSIONANALYSIS=\n");
    EXPECT_EQ(empty.paletteCommands[QXImageConf::kPalettePerfusion], paletteDefaults(9));
    // An id without a name is left out with its comma.
    empty.paletteCommands[QXImageConf::kPaletteMeasure] = {32782, 999999, 0, 32783};
    EXPECT_EQ(valueOf(*saveFresh(empty), "ANNOTATION", "PALETTE:MEASURE"), "ANNOTATION_COPY,-,ANNOTATION_CUT");
}

TEST(QXImageConfAnnotation, PerfusionFormatsFollowTheStartUpSwitch)
{
    const std::string text = "[ANNOTATION]\nRESULTTYPE=single\n[ANNOTATION_CLIP]\nRESULTTYPE=multi\n"
                             "[PAROI]\nRESULTTYPE=number\n";
    TempDir dir;
    ConfTestHost host(dir);
    {
        // Off: C and D are neither made, read nor written.
        QXImageConf conf;
        conf.setHost(&host);
        loadText(conf, text);
        ASSERT_NE(conf.measureFormats[0], nullptr);
        ASSERT_NE(conf.measureFormats[1], nullptr);
        EXPECT_EQ(conf.measureFormats[0]->keptKeys().size(), 1u);
        EXPECT_EQ(conf.measureFormats[1]->keptKeys().size(), 1u);
        EXPECT_EQ(conf.measureFormats[2], nullptr);
        EXPECT_EQ(conf.measureFormats[3], nullptr);
        IniFileManager* ini = saveFresh(conf);
        EXPECT_EQ(valueOf(*ini, "ANNOTATION_CLIP", "RESULTTYPE"), "multi");
        EXPECT_FALSE(ini->hasSection("PAROI"));
        EXPECT_FALSE(ini->hasSection("PAROI_CLIP"));
    }
    host.startup.setValue("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", "true");
    QXImageConf conf;
    conf.setHost(&host);
    loadText(conf, text);
    ASSERT_NE(conf.measureFormats[2], nullptr);
    ASSERT_NE(conf.measureFormats[3], nullptr);
    EXPECT_EQ(conf.measureFormats[2]->keptKeys().size(), 1u);
    EXPECT_TRUE(conf.measureFormats[3]->keptKeys().empty());
    const MeasureResultCtrl* c = conf.measureFormats[2].get();
    const MeasureResultCtrl* a = conf.measureFormats[0].get();
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "PAROI", "RESULTTYPE"), "number");
    // The switch turned off again: C and D stay as they were, unwritten.
    host.startup.setValue("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", "false");
    loadText(conf, "");
    EXPECT_EQ(conf.measureFormats[2].get(), c);
    EXPECT_NE(conf.measureFormats[0].get(), a);
    EXPECT_FALSE(saveFresh(conf)->hasSection("PAROI"));
}

// Every key of the annotation and measurement sections at a non-default
// value, the perfusion formats included.
std::string annotationFixture()
{
    std::string text = fixtureOf(annotationCases());
    text += "[ANNOTATION]\nRESULTTYPE=single\nPALETTE:ANT=ANNOTATION_COPY,-,ANNOTATION_CUT\n"
            "PALETTE:MARKING=ANNOTATION_CUT\nPALETTE:MEASURE=-,ANNOTATION_COPY\nPALETTE:OPERATION=CLIP_IMAGE\n"
            "PALETTE:PERFUSIONANALYSIS=ANNOTATION_COPY\n[ANNOTATION_CLIP]\nRESULTTYPE=multi\n"
            "[PAROI]\nRESULTTYPE=number\n[PAROI_CLIP]\nRESULTTYPE=single\n[MTV_PRESET]\n";
    for (int n = 1; n <= 15; ++n)
        text += "MTV_PRESET_TYPE:" + std::to_string(n) + "=1\n";
    return text;
}

TEST(QXImageConfAnnotationFile, LoadAndSaveReachAFixedPoint)
{
    auto perfusionOn = [](ConfTestHost& host) {
        host.startup.setValue("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", "true");
    };
    checkFixedPoint("");
    checkFixedPoint(annotationFixture());
    checkFixedPoint("", perfusionOn);
    checkFixedPoint(annotationFixture(), perfusionOn);
}

TEST(QXImageConfAnnotationFile, ReadButNeverWrittenAreThePerfusionPaletteAndTheFormula)
{
    const std::set<std::string> sections = {"ANNOTATION",  "ANNOTATION_CLIP", "PAROI",    "PAROI_CLIP",
                                            "PRECISECIRRCLE_ROI_PRESET", "MTV_PRESET", "AUTOAREA",
                                            "ECHOCALIBRATION"};
    // PALETTE and OUTRANGE are the tool palettes' default position.
    const std::set<RecordingIni::Key> readOnly = {{"ANNOTATION", "PALETTE:PERFUSIONANALYSIS"},
                                                  {"ANNOTATION", "LBM_FORMULA"},
                                                  {"ANNOTATION", "PALETTE"},
                                                  {"ANNOTATION", "OUTRANGE"}};
    // Without the previous state (the fixture loads it) the start-up tool
    // defaults of [ANNOTATION] are read too and never written: the save
    // writes the [STATE] form.
    std::set<RecordingIni::Key> readOnlyWithDefaults = readOnly;
    for (const char* key : {"DEFAULTCOLOR", "DEFAULTWIDTH", "DEFAULTDRAWTYPE", "DEFAULTFONTSIZE", "TEMPLATE_SUBLINE"})
        readOnlyWithDefaults.insert({"ANNOTATION", key});
    TempDir dir;
    RecordingHost host(dir);
    host.recordedStartup.setValue("PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS", "true");
    checkKeyAudit(annotationFixture(), sections, readOnly, &host);
    checkKeyAudit("", sections, readOnlyWithDefaults, &host);
    EXPECT_TRUE(host.recordedStartup.read.count({"PERFUSION_ANALYSIS", "ENABLE_PERFUSION_ANALYSIS"}));
    EXPECT_EQ(host.recordedStartup.written.size(), 1u);  // the test's own value
}

} // namespace

std::string annotationStretchFixture()
{
    return annotationFixture();
}

KeyOrder annotationSaveOrder()
{
    return annotationOrder();
}

KeyOrder mtvPresetSaveOrder()
{
    return mtvOrder();
}

} // namespace mtm
