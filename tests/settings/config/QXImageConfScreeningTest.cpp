// The screening findings display, the tool palette positions, the copied
// patient items, auto paging, the fat analysis and thin-slice presets and
// the spine-label presets of the viewer settings.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "analysis/OptionFatGraphData.h"
#include "model/studylist/ClipInfoState.h"

#include <gtest/gtest.h>

namespace mtm {
namespace {

const char* const kPositionNames[] = {"free", "lefttop", "righttop", "leftbottom", "rightbottom",
                                      "left", "right",   "top",      "bottom",     "hide"};

std::string positionText(int p)
{
    return p >= 0 && p < 10 ? kPositionNames[p] : "?";
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& s : items)
        text += (text.empty() ? "" : "|") + s;
    return text;
}

std::vector<KeyCase> screeningCases()
{
    static const char* const marks[] = {"arrow1", "arrow2", "arrow3", "arrow4", "balloon", "balloonTrans"};
    static const char* const styles[] = {"solid", "shadow", "outline"};
#define Z_INT(m) [](C c) { return std::to_string(c.m); }
#define Z_BOOL(m) [](C c) { return boolText(c.m); }
    return {
        {"ZVM", "COLOR", "10,20,30", [](C c) { return colorText(c.zvmColor); }, "255,255,255"},
        {"ZVM", "ANT_TYPE", "balloonTrans", [](C c) { return std::string(marks[c.zvmAntType]); }, "arrow1"},
        {"ZVM", "DRAW_TYPE", "outline", [](C c) { return std::string(styles[c.zvmDrawType]); }, "solid"},
        {"ZVM", "SHOW_ANY_JUDGE", "false", Z_BOOL(zvmShowAnyJudge), "true"},
        {"ZVM", "ARROW_LENGTH", "-5", Z_INT(zvmArrowLength), "100"},
        {"ZVM", "LINE_WIDTH", "7", Z_INT(zvmLineWidth), "2"},
        {"ZVM", "DRAW_FINDINGS", "true", Z_BOOL(zvmDrawFindings), "false"},
        {"ZVM", "FONTSIZE", "250", Z_INT(zvmFontSize), "100"},
        {"ZVM", "SAVE_IMAGESIZE", "300", Z_INT(zvmSaveImageSize), "192"},
        {"ZVM", "SAVE_QFACTOR", "95", Z_INT(zvmSaveQFactor), "80"},
        {"ZVM", "SHOW_IMAGESIZE", "64", Z_INT(zvmShowImageSize), "128"},
        {"ZVM", "DBLCLICK", "false", Z_BOOL(zvmDblClick), "true"},
    };
}

// The [PALETTE] keys in the order of reading, with a legal non-default
// value and the default of an otherwise empty ini.
std::vector<KeyCase> paletteCases()
{
    std::vector<KeyCase> cases;
    struct P {
        const char* name;
        int palette;
        const char* pos;
        const char* defaultPos;
    };
    const P palettes[] = {
        {"AREA", QXImageConf::kToolPaletteArea, "top", "left"},
        {"SHUTTER", QXImageConf::kToolPaletteShutter, "hide", "left"},
        {"MEASURE", QXImageConf::kToolPaletteMeasure, "rightbottom", "left"},
        {"MARKING", QXImageConf::kToolPaletteMarking, "lefttop", "left"},
        {"ANNOTATION", QXImageConf::kToolPaletteAnnotation, "free", "left"},
        {"MPVR", QXImageConf::kToolPaletteMpvr, "right", "bottom"},
        {"FAT", QXImageConf::kToolPaletteFat, "righttop", "left"},
        {"OPRATION", QXImageConf::kToolPaletteOperation, "leftbottom", "left"},
    };
    for (const P& p : palettes) {
        const int i = p.palette;
        cases.push_back({"PALETTE", std::string("POS:") + p.name, p.pos,
                         [i](C c) { return positionText(c.palettePlaces[i].position); }, p.defaultPos});
        cases.push_back({"PALETTE", std::string("POS:") + p.name + "_OUT", "true",
                         [i](C c) { return boolText(c.palettePlaces[i].out); }, "false"});
        cases.push_back({"PALETTE", std::string("SIZE:") + p.name, "150",
                         [i](C c) { return std::to_string(c.palettePlaces[i].size); }, "0"});
    }
    cases.push_back({"PALETTE", "SELFRAME", "true", [](C c) { return boolText(c.selFrame); }, "false"});
    cases.push_back(
        {"PALETTE", "SELFRAME:COLOR", "0,255,0", [](C c) { return colorText(c.selFrameColor); }, "255,0,0"});
    cases.push_back(
        {"PALETTE", "SELFRAME:THICK", "3", [](C c) { return std::to_string(c.selFrameThick); }, "1"});
    return cases;
}

std::vector<KeyCase> clipCases()
{
    return {
        {"ClipInfo", "SEPARATOR", "zslash",
         [](C c) {
             static const char* const names[] = {"space", "slash", "comma", "zspace", "zslash", "tab", "crlf"};
             return std::string(names[c.clipState->separator]);
         },
         "space"},
        {"ClipInfo", "DATA", "PatientID,PatientName,StudyDate",
         [](C c) {
             std::string text;
             for (const std::string& s : c.clipState->items)
                 text += (text.empty() ? "" : ",") + s;
             return text;
         },
         ""},
        {"ClipInfo", "CRLF", "true", [](C c) { return boolText(c.clipState->lineBreak); }, "false"},
    };
}

// The main block in the order of reading, the keyboard pairs interleaved.
std::vector<KeyCase> autoPagingCases()
{
#define A_INT(m) [](C c) { return std::to_string(c.m); }
#define A_BOOL(m) [](C c) { return boolText(c.m); }
    std::vector<KeyCase> cases = {
        {"AUTOPAGING", "MAKECACHE", "true", A_BOOL(autoPagingMakeCache), "false"},
        {"AUTOPAGING", "HIDEOVERLAY", "true", A_BOOL(autoPagingHideOverlay), "false"},
        {"AUTOPAGING", "HIDEREFLINE", "true", A_BOOL(autoPagingHideRefLine), "false"},
        {"AUTOPAGING", "DEACTIVATESTOP", "false", A_BOOL(autoPagingDeactivateStop), "true"},
        {"AUTOPAGING", "SEAMLESS", "false", A_BOOL(autoPagingSeamless), "true"},
        {"AUTOPAGING", "TBSPEED", "-25", A_INT(autoPagingSpeeds[0]), "10"},
        {"AUTOPAGING", "TBACCEL", "5", A_INT(autoPagingAccels[0]), "1"},
        {"AUTOPAGING", "USE_FRAMETIME", "false", A_BOOL(autoPagingUseFrameTime), "true"},
    };
    const int speeds[] = {-64, -10, -3, -1, 0, 1, 3, 10, 64};
    const int accels[] = {1, 2, 3, 4, 1, 4, 3, 2, 1};
    for (int n = 1; n <= 9; ++n) {
        cases.push_back({"AUTOPAGING", "KBSPEED:" + std::to_string(n), std::to_string(100 + n),
                         [n](C c) { return std::to_string(c.autoPagingSpeeds[n]); },
                         std::to_string(speeds[n - 1])});
        cases.push_back({"AUTOPAGING", "ACCEL:" + std::to_string(n), std::to_string(-n),
                         [n](C c) { return std::to_string(c.autoPagingAccels[n]); },
                         std::to_string(accels[n - 1])});
    }
    cases.push_back({"AUTOPAGING", "RESTART", "true", A_BOOL(autoPagingRestart), "false"});
    cases.push_back({"AUTOPAGING", "DRAG_OFFSET", "5", A_INT(autoPagingDragOffset), "20"});
    cases.push_back({"AUTOPAGING", "DRAG_DISTANCE", "120", A_INT(autoPagingDragDistance), "300"});
    cases.push_back({"AUTOPAGING", "DRAG_FPS", "60", A_INT(autoPagingDragFps), "20"});
    cases.push_back({"AUTOPAGING", "REPLACESTACKSTOP", "false", A_BOOL(autoPagingReplaceStackStop), "true"});
    return cases;
}

std::vector<KeyCase> lateAutoPagingCases()
{
    return {
        {"AUTOPAGING", "MULTIPLAYSCALE100", "false", [](C c) { return boolText(c.multiPlayScale100 == 1); },
         "true"},
        {"AUTOPAGING", "CARDIOMODESTARTAUTOPAGING", "false",
         [](C c) { return boolText(c.cardioModeStartAutoPaging == 1); }, "true"},
    };
}

std::vector<KeyCase> fatCases()
{
#define F_INT(m) [](C c) { return std::to_string(c.m); }
#define F_REAL(m) [](C c) { return realText(c.m); }
#define F_COLOR(m) [](C c) { return colorText(c.m); }
    return {
        {"FAT", "COUNT", "24", F_INT(fatCount), "36"},
        {"FAT", "BODY:LOW", "-200.5", F_REAL(fatBodyLow), "-160"},
        {"FAT", "BODY:HIGH", "2000", F_REAL(fatBodyHigh), "1000"},
        {"FAT", "FAT:LOW", "-150.25", F_REAL(fatLow), "-160"},
        {"FAT", "FAT:HIGH", "-50", F_REAL(fatHigh), "-60"},
        {"FAT", "THICK", "4", F_INT(fatThick), "2"},
        {"FAT", "DISTANCE", "9", F_INT(fatDistance), "5"},
        {"FAT", "FILTERCOUNT", "3", F_INT(fatFilterCount), "1"},
        {"FAT", "SUBCUT1", "1,2,3", F_COLOR(fatSubcutColor1), "255,0,0"},
        {"FAT", "SUBCUT2", "4,5,6", F_COLOR(fatSubcutColor2), "128,0,0"},
        {"FAT", "INNER1", "7,8,9", F_COLOR(fatInnerColor1), "0,0,255"},
        {"FAT", "INNER2", "10,11,12", F_COLOR(fatInnerColor2), "0,0,128"},
    };
}

std::string pressText(const QXImageConf::PressPreset& p)
{
    static const char* const modes[] = {"ave", "mip", "minip"};
    const std::string mode = p.mode >= 0 && p.mode <= 2 ? modes[p.mode] : "?";
    return mode + "," + std::to_string(p.first) + "," + std::to_string(p.second) + "," + std::to_string(p.onOff);
}

std::vector<KeyCase> reconCases()
{
    std::vector<KeyCase> cases = {
        {"RECON", "THIN_AVERAGE", "true", [](C c) { return boolText(c.thinAverage); }, "false"},
        {"RECON", "THIN_MIP", "false", [](C c) { return boolText(c.thinMip); }, "true"},
        {"RECON", "THIN_MINIP", "false", [](C c) { return boolText(c.thinMinip); }, "true"},
    };
    const char* const values[] = {"mip,10,25,1", "ave,3,4,0", "minip,-2,7,1",
                                  "ave,0,0,-1",  "mip,5,6,0", "minip,1,2,-1"};
    for (int n = 0; n < 6; ++n)
        cases.push_back({"RECON", "PRESS" + std::to_string(n), values[n],
                         [n](C c) { return pressText(c.pressPresets[n]); }, "mip,0,0,-1"});
    return cases;
}

std::vector<KeyCase> spineCases()
{
    std::vector<KeyCase> cases;
    static const char* const sections[] = {"SPINE_LABEL:0", "SPINE_LABEL:1", "SPINE_LABEL:2",
                                           "SPINE_LABEL:3", "SPINE_LABEL:4", "SPINE_LABEL:5"};
    for (int n = 0; n < 6; ++n) {
        const std::string tag = std::to_string(n);
        cases.push_back({sections[n], "NAME", "Lumbar " + tag, [n](C c) { return c.spineLabels[n].name; }, "---"});
        cases.push_back({sections[n], "START_LABEL", "L" + tag, [n](C c) { return c.spineLabels[n].startLabel; }, ""});
        cases.push_back({sections[n], "DIRECTION", "up", [n](C c) { return c.spineLabels[n].direction; }, ""});
        cases.push_back({sections[n], "ARROW_TYPE", std::to_string(n + 1),
                         [n](C c) { return std::to_string(c.spineLabels[n].arrowType); }, "0"});
        cases.push_back({sections[n], "DIAMETER", std::to_string(30 + n),
                         [n](C c) { return std::to_string(c.spineLabels[n].diameter); }, "20"});
    }
    return cases;
}

std::vector<KeyCase> allCases()
{
    std::vector<KeyCase> all;
    for (auto part : {screeningCases, paletteCases, clipCases, autoPagingCases, lateAutoPagingCases, fatCases,
                      reconCases, spineCases}) {
        std::vector<KeyCase> cases = part();
        all.insert(all.end(), cases.begin(), cases.end());
    }
    return all;
}

TEST(QXImageConfScreening, DefaultsAndNonDefaultValues)
{
    for (auto part : {screeningCases, paletteCases, clipCases, autoPagingCases, lateAutoPagingCases, fatCases,
                      reconCases, spineCases})
        checkCases(part());
}

// The [PALETTE] keys in the order of their save: area, shutter,
// annotation, marking, measurement, MPR/volume, fat, operation, perfusion
// analysis; then the selection frame.
KeyOrder paletteSaveOrder()
{
    KeyOrder order;
    for (const char* name : {"AREA", "SHUTTER", "ANNOTATION", "MARKING", "MEASURE", "MPVR", "FAT", "OPRATION",
                             "PERFUSIONANALYSIS"}) {
        order.emplace_back("PALETTE", std::string("POS:") + name);
        order.emplace_back("PALETTE", std::string("POS:") + name + "_OUT");
        order.emplace_back("PALETTE", std::string("SIZE:") + name);
    }
    for (const char* key : {"SELFRAME", "SELFRAME:COLOR", "SELFRAME:THICK"})
        order.emplace_back("PALETTE", key);
    return order;
}

// The keys the two fat-history graph settings write of their defaults, as
// their own save writes them.
KeyOrder fatGraphSaveOrder()
{
    IniFileManager none;
    SequenceIni out;
    OptionFatGraphData screen;
    screen.load(&none);
    screen.save(&out);
    OptionFatGraphDataPrint print;
    print.load(&none);
    print.save(&out);
    return out.sequence;
}

// The stretch in the order of its save, each table in its own order
// except the palettes and [ClipInfo]; the fat graphs follow the [FAT] keys.
KeyOrder screeningOrder()
{
    return joinOrders({caseOrder(screeningCases()), paletteSaveOrder(),
                       {{"ClipInfo", "DATA"}, {"ClipInfo", "SEPARATOR"}, {"ClipInfo", "CRLF"}},
                       caseOrder(autoPagingCases()), caseOrder(fatCases()), fatGraphSaveOrder(),
                       caseOrder(reconCases()), caseOrder(spineCases())});
}

TEST(QXImageConfScreening, TheSaveWritesTheKeysInTheirOrder)
{
    QXImageConf conf;
    loadText(conf, "");
    SequenceIni* ini = saveFresh(conf);
    checkWrittenInOrder(*ini, screeningOrder());
    EXPECT_FALSE(ini->hasKey("ANNOTATION", "PALETTE"));
    EXPECT_FALSE(ini->hasKey("ANNOTATION", "OUTRANGE"));
    // The two late keys close [AUTOPAGING].
    const std::vector<std::string> paging = keysOf(*ini, "AUTOPAGING");
    ASSERT_EQ(paging.size(), autoPagingCases().size() + 2);
    EXPECT_EQ(paging[paging.size() - 2], "MULTIPLAYSCALE100");
    EXPECT_EQ(paging.back(), "CARDIOMODESTARTAUTOPAGING");
    EXPECT_FALSE(ini->hasKey("AUTOPAGING", "KBSPEED:0"));
    EXPECT_FALSE(ini->hasKey("AUTOPAGING", "KBSPEED:10"));
    EXPECT_EQ(keysOf(*ini, "FAT").size(), fatCases().size() + fatGraphSaveOrder().size());
    EXPECT_TRUE(keysOf(*ini, "SPINE_LABEL:6").empty());

    // The values written are the defaults as their texts.
    EXPECT_EQ(valueOf(*ini, "ZVM", "ANT_TYPE"), "arrow1");
    EXPECT_EQ(valueOf(*ini, "PALETTE", "POS:MPVR"), "bottom");
    EXPECT_EQ(valueOf(*ini, "ClipInfo", "SEPARATOR"), "space");
    EXPECT_EQ(valueOf(*ini, "AUTOPAGING", "MULTIPLAYSCALE100"), "true");
    EXPECT_EQ(valueOf(*ini, "RECON", "PRESS0"), "mip,0,0,-1");
    EXPECT_EQ(valueOf(*ini, "FAT", "BODY:LOW"), "-160");
    EXPECT_EQ(valueOf(*ini, "SPINE_LABEL:5", "NAME"), "---");
}

TEST(QXImageConfScreening, FixedPointFromAnEmptyIniAndFromEveryKeySet)
{
    checkFixedPoint("");
    checkFixedPoint(fixtureOf(allCases()) + "[ANNOTATION]\nPALETTE=right\nOUTRANGE=true\n");
}

TEST(QXImageConfScreening, KeyAudit)
{
    std::set<RecordingIni::Key> keys;
    for (const KeyCase& c : allCases())
        keys.insert({c.section, c.key});
    const std::set<RecordingIni::Key> readOnly = {{"ANNOTATION", "PALETTE"}, {"ANNOTATION", "OUTRANGE"}};
    const std::set<RecordingIni::Key> writeOnly = {{"PALETTE", "POS:PERFUSIONANALYSIS"},
                                                   {"PALETTE", "POS:PERFUSIONANALYSIS_OUT"},
                                                   {"PALETTE", "SIZE:PERFUSIONANALYSIS"}};
    keys.insert(readOnly.begin(), readOnly.end());
    keys.insert(writeOnly.begin(), writeOnly.end());
    for (const std::string& fixture : {std::string(), fixtureOf(allCases())}) {
        QXImageConf conf;
        auto in = std::make_unique<RecordingIni>();
        in->parseText(fixture.data(), static_cast<int>(fixture.size()));
        RecordingIni* reads = in.get();
        conf.adoptIniFile(std::move(in));
        conf.loadViewerSettings();
        const std::set<RecordingIni::Key> read = reads->read;
        auto out = std::make_unique<RecordingIni>();
        RecordingIni* writes = out.get();
        conf.adoptIniFile(std::move(out));
        conf.saveViewerSettings();
        std::set<RecordingIni::Key> readNotWritten;
        std::set<RecordingIni::Key> writtenNotRead;
        for (const auto& key : keys) {
            const bool wasRead = read.count(key) > 0;
            const bool wasWritten = writes->written.count(key) > 0;
            EXPECT_TRUE(wasRead || wasWritten) << key.first << " " << key.second;
            if (wasRead && !wasWritten)
                readNotWritten.insert(key);
            if (wasWritten && !wasRead)
                writtenNotRead.insert(key);
        }
        EXPECT_EQ(readNotWritten, readOnly);
        EXPECT_EQ(writtenNotRead, writeOnly);
    }
}

TEST(QXImageConfScreening, AMissingOrMalformedValueTakesTheDefaultWithOneLogLine)
{
    checkMissingAndMalformed({
        {"ZVM", "SHOW_ANY_JUDGE", "yes", [](C c) { return boolText(c.zvmShowAnyJudge); }, "true"},
        {"ZVM", "ARROW_LENGTH", "12px", [](C c) { return std::to_string(c.zvmArrowLength); }, "100"},
        {"ZVM", "COLOR", "1,2", [](C c) { return colorText(c.zvmColor); }, "255,255,255"},
        {"ZVM", "DRAW_TYPE", "Solid", [](C c) { return std::to_string(c.zvmDrawType); }, "0"},
        {"PALETTE", "POS:AREA", "Top", [](C c) { return positionText(c.palettePlaces[0].position); }, "left"},
        {"FAT", "BODY:HIGH", "1e", [](C c) { return realText(c.fatBodyHigh); }, "1000"},
        {"SPINE_LABEL:2", "NAME", nullptr, [](C c) { return c.spineLabels[2].name; }, "---"},
    });
}

TEST(QXImageConfScreening, ScreeningEdgeCases)
{
    QXImageConf conf;
    loadText(conf, "[ZVM]\nANT_TYPE=BalloonTrans\nDRAW_TYPE=shadow\n");
    EXPECT_EQ(conf.zvmAntType, 0);
    EXPECT_EQ(conf.zvmDrawType, 1);
    conf.zvmDrawType = 3;
    conf.zvmAntType = -1;
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "ZVM", "ANT_TYPE"), "");
    EXPECT_EQ(valueOf(*ini, "ZVM", "DRAW_TYPE"), "");
    loadText(conf, "[ZVM]\nANT_TYPE=BalloonTrans\n");
    EXPECT_EQ(valueOf(*saveFresh(conf), "ZVM", "ANT_TYPE"), "arrow1");
}

TEST(QXImageConfScreening, PaletteEdgeCases)
{
    using Q = QXImageConf;
    {
        // The annotation defaults reach the measurement, marking, annotation
        // and operation palettes.
        QXImageConf conf;
        loadText(conf, "[ANNOTATION]\nPALETTE=right\nOUTRANGE=true\n");
        for (int p : {Q::kToolPaletteMeasure, Q::kToolPaletteMarking, Q::kToolPaletteAnnotation,
                      Q::kToolPaletteOperation, Q::kToolPalettePerfusion}) {
            EXPECT_EQ(positionText(conf.palettePlaces[p].position), "right") << p;
            EXPECT_TRUE(conf.palettePlaces[p].out) << p;
        }
        for (int p : {Q::kToolPaletteArea, Q::kToolPaletteShutter, Q::kToolPaletteFat}) {
            EXPECT_EQ(positionText(conf.palettePlaces[p].position), "left") << p;
            EXPECT_FALSE(conf.palettePlaces[p].out) << p;
        }
        EXPECT_EQ(positionText(conf.palettePlaces[Q::kToolPaletteMpvr].position), "bottom");
    }
    {
        // The marking and annotation palettes follow the measurement palette
        // of the file; a wrong-case position is the key's default.
        QXImageConf conf;
        loadText(conf, "[PALETTE]\nPOS:MEASURE=top\nPOS:MEASURE_OUT=true\nSIZE:MEASURE=120\nPOS:MARKING=Top\n"
                       "POS:ANNOTATION=hide\nPOS:PERFUSIONANALYSIS=free\nPOS:PERFUSIONANALYSIS_OUT=false\n"
                       "SIZE:PERFUSIONANALYSIS=7\n");
        const auto& marking = conf.palettePlaces[Q::kToolPaletteMarking];
        EXPECT_EQ(positionText(marking.position), "top");
        EXPECT_TRUE(marking.out);
        EXPECT_EQ(marking.size, 120);
        const auto& annotation = conf.palettePlaces[Q::kToolPaletteAnnotation];
        EXPECT_EQ(positionText(annotation.position), "hide");
        EXPECT_TRUE(annotation.out);
        EXPECT_EQ(annotation.size, 120);
        // The perfusion-analysis palette takes the annotation palette's values.
        const auto& perfusion = conf.palettePlaces[Q::kToolPalettePerfusion];
        EXPECT_EQ(positionText(perfusion.position), "hide");
        EXPECT_TRUE(perfusion.out);
        EXPECT_EQ(perfusion.size, 120);
        EXPECT_EQ(positionText(conf.palettePlaces[Q::kToolPaletteOperation].position), "left");

        // A position outside the names is saved empty and read back as the
        // key's default.
        conf.palettePlaces[Q::kToolPaletteFat].position = 12;
        conf.palettePlaces[Q::kToolPaletteMpvr].position = 12;
        IniFileManager* ini = saveFresh(conf);
        EXPECT_EQ(valueOf(*ini, "PALETTE", "POS:FAT"), "");
        EXPECT_EQ(valueOf(*ini, "PALETTE", "POS:PERFUSIONANALYSIS"), "hide");
        EXPECT_EQ(valueOf(*ini, "PALETTE", "POS:PERFUSIONANALYSIS_OUT"), "true");
        EXPECT_EQ(valueOf(*ini, "PALETTE", "SIZE:PERFUSIONANALYSIS"), "120");
        const std::string text = ini->toText();
        QXImageConf back;
        loadText(back, text);
        EXPECT_EQ(positionText(back.palettePlaces[Q::kToolPaletteFat].position), "left");
        EXPECT_EQ(positionText(back.palettePlaces[Q::kToolPaletteMpvr].position), "bottom");
    }
}

TEST(QXImageConfScreening, ClipInfoEdgeCases)
{
    QXImageConf conf;
    loadText(conf, "[ClipInfo]\nSEPARATOR=semicolon\nDATA=\nCRLF=true\n");
    ASSERT_NE(conf.clipState, nullptr);
    const ClipInfoState* state = conf.clipState.get();
    EXPECT_EQ(state->separator, 0);
    EXPECT_TRUE(state->items.empty());
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "ClipInfo", "SEPARATOR"), "space");
    EXPECT_EQ(valueOf(*ini, "ClipInfo", "DATA"), "");

    // A second load keeps the object and replaces its contents.
    loadText(conf, "[ClipInfo]\nSEPARATOR=tab\nDATA=A,B\n");
    EXPECT_EQ(conf.clipState.get(), state);
    EXPECT_EQ(state->separator, 5);
    EXPECT_EQ(joined(state->items), "A|B");
    EXPECT_FALSE(state->lineBreak);

    // A separator number without a name is written as the first one.
    conf.clipState->separator = 9;
    EXPECT_EQ(valueOf(*saveFresh(conf), "ClipInfo", "SEPARATOR"), "space");

    // Without the object nothing of [ClipInfo] is written.
    conf.clipState.reset();
    EXPECT_TRUE(keysOf(*saveFresh(conf), "ClipInfo").empty());
}

TEST(QXImageConfScreening, AutoPagingEdgeCases)
{
    QXImageConf conf;
    loadText(conf, "[AUTOPAGING]\nDEACTIVATESTOP=false\nKBSPEED:0=5\nKBSPEED:10=6\n");
    EXPECT_FALSE(conf.autoPagingReplaceStackStop);
    EXPECT_EQ(conf.autoPagingSpeeds, (std::array<std::int32_t, 10>{10, -64, -10, -3, -1, 0, 1, 3, 10, 64}));
    EXPECT_EQ(conf.autoPagingAccels, (std::array<std::int32_t, 10>{1, 1, 2, 3, 4, 1, 4, 3, 2, 1}));
    IniFileManager* ini = saveFresh(conf);
    EXPECT_FALSE(ini->hasKey("AUTOPAGING", "KBSPEED:0"));
    EXPECT_FALSE(ini->hasKey("AUTOPAGING", "KBSPEED:10"));
    EXPECT_EQ(valueOf(*ini, "AUTOPAGING", "KBSPEED:1"), "-64");

    // Its own key wins over the stop of deactivation.
    loadText(conf, "[AUTOPAGING]\nDEACTIVATESTOP=false\nREPLACESTACKSTOP=true\nMULTIPLAYSCALE100=false\n");
    EXPECT_TRUE(conf.autoPagingReplaceStackStop);
    EXPECT_EQ(conf.multiPlayScale100, 0);
    EXPECT_EQ(conf.cardioModeStartAutoPaging, 1);
}

TEST(QXImageConfScreening, ProjectionPresets)
{
    struct Case {
        const char* text;
        const char* loaded;  // with the second integer 99 before the load
        const char* saved;
    };
    const Case cases[] = {
        {"mip", "mip,0,0,-1", "mip,0,0,-1"},
        {"", "mip,0,0,-1", "mip,0,0,-1"},
        {"sum,5", "mip,5,99,-1", "mip,5,99,-1"},
        {"ave,3,7,2", "ave,3,7,-1", "ave,3,7,-1"},
        {"minip,12abc,-4,1", "minip,12,-4,1", "minip,12,-4,1"},
        {"ave,x,7,0", "ave,0,7,0", "ave,0,7,0"},
        {"MIP,1,2,1", "mip,1,2,1", "mip,1,2,1"},
        {"ave,99999999999,2,1", "ave,0,2,1", "ave,0,2,1"},
        {"minip,+8, 9,1", "minip,8,9,1", "minip,8,9,1"},
    };
    for (const Case& c : cases) {
        QXImageConf conf;
        conf.pressPresets[3].second = 99;
        auto ini = std::make_unique<IniFileManager>();
        ini->setValue("RECON", "PRESS3", c.text);
        conf.adoptIniFile(std::move(ini));
        conf.loadViewerSettings();
        EXPECT_EQ(pressText(conf.pressPresets[3]), c.loaded) << c.text;
        EXPECT_EQ(valueOf(*saveFresh(conf), "RECON", "PRESS3"), c.saved) << c.text;
    }
    // A mode without a name is written with an empty name.
    QXImageConf conf;
    loadText(conf, "");
    conf.pressPresets[0] = {7, 1, 2, 0};
    EXPECT_EQ(valueOf(*saveFresh(conf), "RECON", "PRESS0"), ",1,2,0");
}

TEST(QXImageConfScreening, FatGraphsAreMadeAnewAtEachLoad)
{
    QXImageConf conf;
    loadText(conf, "[FAT]\nSHOW:WEIGHT=true\nCOUNT=12\n");
    ASSERT_NE(conf.fatGraph, nullptr);
    ASSERT_NE(conf.fatGraphPrint, nullptr);
    EXPECT_TRUE(conf.fatGraph->showWeight);
    EXPECT_EQ(conf.fatCount, 12);
    conf.fatGraph->bmiBase = 30;
    loadText(conf, "[FAT]\n");
    ASSERT_NE(conf.fatGraph, nullptr);
    EXPECT_FALSE(conf.fatGraph->showWeight);
    EXPECT_EQ(conf.fatGraph->bmiBase, 22.0);
    EXPECT_EQ(conf.fatCount, 36);
}

TEST(QXImageConfScreening, SpineLabelEdgeCases)
{
    QXImageConf conf;
    loadText(conf, "[SPINE_LABEL:6]\nNAME=seven\nDIAMETER=5\n");
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(conf.spineLabels[n].name, "---");
        EXPECT_EQ(conf.spineLabels[n].startLabel, "");
        EXPECT_EQ(conf.spineLabels[n].direction, "");
        EXPECT_EQ(conf.spineLabels[n].arrowType, 0);
        EXPECT_EQ(conf.spineLabels[n].diameter, 20);
    }
    IniFileManager* ini = saveFresh(conf);
    EXPECT_TRUE(keysOf(*ini, "SPINE_LABEL:6").empty());
}

} // namespace

std::string screeningStretchFixture()
{
    return fixtureOf(allCases()) + "[ANNOTATION]\nPALETTE=right\nOUTRANGE=true\n";
}

KeyOrder screeningSaveOrder()
{
    return screeningOrder();
}

KeyOrder lateAutoPagingSaveOrder()
{
    return caseOrder(lateAutoPagingCases());
}

} // namespace mtm
