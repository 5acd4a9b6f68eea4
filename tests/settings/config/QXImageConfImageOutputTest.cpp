// The send, clip and drag-out image settings, the glass and wrap windows and
// the sub-window mouse settings.

#include "MenuToMeasureTestSupport.h"
#include "ViewerIniStretches.h"

#include "annotation/MeasureROI.h"
#include "util/Logger.h"

#include <gtest/gtest.h>

#include <fstream>

namespace mtm {
namespace {

std::vector<KeyCase> outputCases()
{
#define OUT_BOOL(m) [](C c) { return boolText(c.m); }
#define OUT_INT(m) [](C c) { return std::to_string(c.m); }
#define OUT_POINT(m) [](C c) { return pointText(c.m); }
    return {
        {"SENDIMAGE", "SIZE", "640,640", OUT_POINT(sendImageSize), "512,512"},
        {"SENDIMAGE", "SIZE_PRS", "300,200", OUT_POINT(sendImageSizePrs), "512,512"},
        {"SENDIMAGE", "QUALITY", "95", OUT_INT(sendImageQuality), "80"},
        {"SENDIMAGE", "OVERLAY", "true", OUT_BOOL(sendImageOverlay), "false"},
        {"SENDIMAGE", "OVERLAY_FONTSIZE", "14", OUT_INT(sendImageOverlayFontSize), "-1"},
        {"SENDIMAGE", "OVERLAY_SPECIFIC", "true", OUT_BOOL(sendImageOverlaySpecific), "false"},
        {"SENDIMAGE", "ANNOTATION", "false", OUT_BOOL(sendImageAnnotation), "true"},
        {"SENDIMAGE", "PERFUSION_ANALYSIS_ROITATION", "false", OUT_BOOL(sendImagePerfusionRoi), "true"},
        {"SENDIMAGE", "REFLINE", "false", OUT_BOOL(sendImageRefLine), "true"},
        {"SENDIMAGE", "REFLINEWIDTH", "3", OUT_INT(sendImageRefLineWidth), "1"},
        {"SENDIMAGE", "SUBWINDOW", "rightbottom",
         [](C c) {
             static const char* const names[] = {"none", "together", "lefttop", "righttop", "leftbottom",
                                                 "rightbottom"};
             return std::string(names[c.sendImageSubWindow]);
         },
         "none"},
        {"SENDIMAGE", "SUBIMAGERECT", "1,2,3,4", [](C c) { return rectText(c.subImageRect); }, "10,10,160,160"},
        {"SENDIMAGE", "ONFLAG", "true", OUT_BOOL(sendImageOnFlag), "false"},
        {"SENDIMAGE", "WARN_PRESTUDY", "true", OUT_BOOL(sendImageWarnPreStudy), "false"},
        {"SENDIMAGE", "WARN_SAMEIMAGE", "true", OUT_BOOL(sendImageWarnSameImage), "false"},
        {"SENDIMAGE", "RESETTOOL", "true", OUT_BOOL(sendImageResetTool), "false"},
        {"SENDIMAGE", "SENDIMAGE_SELECTAREA", "true", OUT_BOOL(sendImageSelectArea), "false"},
        {"SENDIMAGE", "SENDIMAGE_CENTRALFIX", "true", OUT_BOOL(sendImageCentralFix), "false"},
        {"SENDIMAGE", "DRAW_SENDIMAGE_AREA", "true", OUT_BOOL(drawSendImageArea), "false"},
        {"SENDIMAGE", "NUMBER_OF_IMAGES", "12", OUT_INT(sendImageCount), "30"},
        {"SENDIMAGE", "START_FIRST_IMAGE", "false", OUT_BOOL(sendImageStartFirst), "true"},
        {"SENDIMAGE", "ISOLATE_KEYBOARD_SENDIMAGE", "true", OUT_BOOL(isolateKeyboardSendImage), "false"},
        {"SENDIMAGE", "BG_WHITE", "true", OUT_BOOL(sendImageBgWhite), "false"},
        {"CLIPIMAGE", "SIZETYPE", "set",
         [](C c) {
             static const char* const names[] = {"none", "original", "set"};
             return std::string(names[c.clipSizeType]);
         },
         "none"},
        {"CLIPIMAGE", "SIZE", "640,480", OUT_POINT(clipSize), "512,512"},
        {"CLIPIMAGE", "OVERLAY", "true", OUT_BOOL(clipOverlay), "false"},
        {"CLIPIMAGE", "OVERLAY_FONTSIZE", "9", OUT_INT(clipOverlayFontSize), "-1"},
        {"CLIPIMAGE", "OVERLAY_SPECIFIC", "true", OUT_BOOL(clipOverlaySpecific), "false"},
        {"CLIPIMAGE", "ANNOTATION", "false", OUT_BOOL(clipAnnotation), "true"},
        {"CLIPIMAGE", "PERFUSION_ANALYSIS_ROITATION", "false", OUT_BOOL(clipPerfusionRoi), "true"},
        {"CLIPIMAGE", "REFLINE", "false", OUT_BOOL(clipRefLine), "true"},
        {"CLIPIMAGE", "REFLINEWIDTH", "2", OUT_INT(clipRefLineWidth), "1"},
        {"DNDOUTPUTIMAGE", "SIZE", "800,600", OUT_POINT(dndSize), "512,512"},
        {"DNDOUTPUTIMAGE", "QUALITY", "70", OUT_INT(dndQuality), "80"},
        {"DNDOUTPUTIMAGE", "OVERLAY", "true", OUT_BOOL(dndOverlay), "false"},
        {"DNDOUTPUTIMAGE", "OVERLAY_FONTSIZE", "11", OUT_INT(dndOverlayFontSize), "-1"},
        {"DNDOUTPUTIMAGE", "OVERLAY_SPECIFIC", "true", OUT_BOOL(dndOverlaySpecific), "false"},
        {"DNDOUTPUTIMAGE", "ANNOTATION", "false", OUT_BOOL(dndAnnotation), "true"},
        {"DNDOUTPUTIMAGE", "SENDIMAGE_CENTRALFIX", "true", OUT_BOOL(dndCentralFix), "false"},
    };
#undef OUT_BOOL
#undef OUT_INT
#undef OUT_POINT
}

std::string dragName(int id)
{
    switch (id) {
    case 0:
        return "";
    case 33363:
        return "paging";
    case 33368:
        return "scroll";
    case 33373:
        return "wwwl";
    case 33374:
        return "zoom";
    default:
        return "?";
    }
}

std::string clickName(int id)
{
    const std::pair<int, const char*> names[] = {{0, ""},          {32766, "2page"},  {32779, "add"},
                                                 {32968, "clip"},  {32975, "close"},  {33021, "config"},
                                                 {34271, "send"},  {34368, "overlay"}, {35306, "divide"}};
    for (const auto& [number, name] : names) {
        if (number == id)
            return name;
    }
    return "?";
}

std::vector<KeyCase> windowCases()
{
#define WIN_BOOL(m) [](C c) { return boolText(c.m); }
#define WIN_INT(m) [](C c) { return std::to_string(c.m); }
    auto shape = [](int s) { return std::string(s == 0 ? "rect" : s == 1 ? "circle" : "?"); };
    auto mark = [](int m) { return std::string(m == 0 ? "none" : m == 1 ? "mark" : m == 2 ? "density" : "?"); };
    return {
        {"GLASSWND", "RATE", "150", WIN_INT(glassRate), "300"},
        {"GLASSWND", "INTERPORATE", "true", WIN_BOOL(glassInterpolate), "false"},
        {"GLASSWND", "SHOW_RATE", "true", WIN_BOOL(glassShowRate), "false"},
        {"GLASSWND", "SHOW_ANT", "false", WIN_BOOL(glassShowAnt), "true"},
        {"GLASSWND", "SHAPE", "rect", [shape](C c) { return shape(c.glassShape); }, "circle"},
        {"GLASSWND", "NORMALSIZE", "250", WIN_INT(glassNormalSize), "200"},
        {"GLASSWND", "LARGESIZE", "500", WIN_INT(glassLargeSize), "400"},
        {"GLASSWND", "CENTERTYPE", "density", [mark](C c) { return mark(c.glassCenterType); }, "mark"},
        {"WRAPWND", "SHAPE", "rect", [shape](C c) { return shape(c.wrapShape); }, "circle"},
        {"WRAPWND", "NORMALSIZE", "150", WIN_INT(wrapNormalSize), "200"},
        {"WRAPWND", "LARGESIZE", "300", WIN_INT(wrapLargeSize), "400"},
        {"WRAPWND", "CENTERTYPE", "none", [mark](C c) { return mark(c.wrapCenterType); }, "mark"},
        {"SUBWINDOW", "LEFTDRAG", "paging", [](C c) { return dragName(c.subWindowDrag[QXImageConf::kLeft]); },
         "scroll"},
        {"SUBWINDOW", "RIGHTDRAG", "zoom", [](C c) { return dragName(c.subWindowDrag[QXImageConf::kRight]); },
         "wwwl"},
        {"SUBWINDOW", "BOTHDRAG", "scroll", [](C c) { return dragName(c.subWindowDrag[QXImageConf::kBoth]); }, ""},
        {"SUBWINDOW", "CENTERDRAG", "wwwl", [](C c) { return dragName(c.subWindowDrag[QXImageConf::kCentre]); },
         "zoom"},
        {"SUBWINDOW", "CENTERRIGHTDRAG", "paging",
         [](C c) { return dragName(c.subWindowDrag[QXImageConf::kCentreRight]); }, "zoom"},
        {"SUBWINDOW", "DBL", "divide", [](C c) { return clickName(c.subWindowDblClick[0]); }, "add"},
        {"SUBWINDOW", "DBL_SHIFT", "send", [](C c) { return clickName(c.subWindowDblClick[1]); }, ""},
        {"SUBWINDOW", "DBL_CTRL", "2page", [](C c) { return clickName(c.subWindowDblClick[2]); }, ""},
        {"SUBWINDOW", "DBL_ALT", "overlay", [](C c) { return clickName(c.subWindowDblClick[3]); }, ""},
        {"SUBWINDOW", "DIFFERENTPATIENTSSUBWINDOWSERIESONLY", "true",
         WIN_BOOL(differentPatientsSubWindowSeriesOnly), "false"},
    };
#undef WIN_BOOL
#undef WIN_INT
}

TEST(QXImageConfImageOutput, DefaultsAndNonDefaultValues)
{
    std::vector<KeyCase> cases = outputCases();
    // Without its own key the isolation comes from [OPTION] (default off).
    checkCases(cases);
}

TEST(QXImageConfImageOutput, TheSaveWritesTheSectionsInTheirOrder)
{
    QXImageConf conf;
    loadText(conf, "");
    IniFileManager* ini = checkCaseOrder(conf, outputCases());
    EXPECT_FALSE(ini->hasKey("SENDIMAGE", "SENDIMAGE_LIMIT"));
    // [OPTION] ISORATE:KEYBOARD is the selection defaults' key: the image
    // output only reads it.
    EXPECT_EQ(valueOf(*ini, "OPTION", "ISORATE:KEYBOARD"), boolText(!conf.isorateKeyboardOff));
    EXPECT_EQ(valueOf(*ini, "SENDIMAGE", "SUBIMAGERECT"), "10,10,160,160");
    EXPECT_EQ(valueOf(*ini, "CLIPIMAGE", "SIZETYPE"), "none");
}

TEST(QXImageConfImageOutput, EdgeCases)
{
    QXImageConf conf;
    loadText(conf, "[SENDIMAGE]\nSIZE=640,480\nNUMBER_OF_IMAGES=50\nSUBWINDOW=RightBottom\nSENDIMAGE_LIMIT=90\n"
                   "[OPTION]\nISORATE:KEYBOARD=true\n[CLIPIMAGE]\nSIZETYPE=big\n");
    EXPECT_EQ(pointText(conf.sendImageSize), "640,640");
    EXPECT_EQ(conf.sendImageLimit, 30);  // never from the viewer ini
    EXPECT_EQ(conf.sendImageCount, 30);
    EXPECT_EQ(conf.sendImageSubWindow, 0);
    EXPECT_EQ(conf.clipSizeType, 0);
    EXPECT_TRUE(conf.isolateKeyboardSendImage);
    conf.sendImageSubWindow = 6;
    conf.clipSizeType = 3;
    conf.isorateKeyboardOff = true;
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "SENDIMAGE", "SIZE"), "640,640");
    EXPECT_EQ(valueOf(*ini, "SENDIMAGE", "NUMBER_OF_IMAGES"), "30");
    EXPECT_EQ(valueOf(*ini, "SENDIMAGE", "ISOLATE_KEYBOARD_SENDIMAGE"), "true");
    EXPECT_EQ(valueOf(*ini, "SENDIMAGE", "SUBWINDOW"), "");
    EXPECT_EQ(valueOf(*ini, "CLIPIMAGE", "SIZETYPE"), "");
    // [OPTION] ISORATE:KEYBOARD is the selection defaults' key: the image
    // output only reads it.
    EXPECT_EQ(valueOf(*ini, "OPTION", "ISORATE:KEYBOARD"), boolText(!conf.isorateKeyboardOff));
    // A changed isolation goes under its own key only.
    conf.isolateKeyboardSendImage = false;
    ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "SENDIMAGE", "ISOLATE_KEYBOARD_SENDIMAGE"), "false");
    EXPECT_EQ(valueOf(*ini, "OPTION", "ISORATE:KEYBOARD"), boolText(!conf.isorateKeyboardOff));

    // Its own key wins over the older one.
    QXImageConf own;
    loadText(own, "[SENDIMAGE]\nISOLATE_KEYBOARD_SENDIMAGE=false\n[OPTION]\nISORATE:KEYBOARD=true\n");
    EXPECT_FALSE(own.isolateKeyboardSendImage);

    // The limit of the start-up ini.
    TempDir dir;
    ConfTestHost host(dir);
    host.startup.setValue("SENDIMAGE", "SENDIMAGE_LIMIT", "60");
    for (const auto& [count, expected] : {std::pair{"50", 50}, std::pair{"61", 60}}) {
        QXImageConf limited;
        limited.setHost(&host);
        loadText(limited, std::string("[SENDIMAGE]\nNUMBER_OF_IMAGES=") + count + "\n");
        EXPECT_EQ(limited.sendImageLimit, 60);
        EXPECT_EQ(limited.sendImageCount, expected) << count;
    }
}

TEST(QXImageConfSubWindows, DefaultsAndNonDefaultValues)
{
    checkCases(windowCases());
}

TEST(QXImageConfSubWindows, TheSaveWritesTheSectionsInTheirOrder)
{
    QXImageConf conf;
    loadText(conf, "");
    IniFileManager* ini = checkCaseOrder(conf, windowCases());
    EXPECT_EQ(valueOf(*ini, "GLASSWND", "SHAPE"), "circle");
    EXPECT_EQ(valueOf(*ini, "SUBWINDOW", "DBL"), "add");
    EXPECT_EQ(valueOf(*ini, "SUBWINDOW", "BOTHDRAG"), "");
}

TEST(QXImageConfSubWindows, EdgeCases)
{
    QXImageConf conf;
    loadText(conf, "[GLASSWND]\nCENTERTYPE=cross\nSHAPE=Rect\n[WRAPWND]\nCENTERTYPE=Mark\n"
                   "[SUBWINDOW]\nDBL=Add\nLEFTDRAG=Scroll\n");
    EXPECT_EQ(conf.glassCenterType, 1);
    EXPECT_EQ(conf.wrapCenterType, 2);
    EXPECT_EQ(conf.glassShape, 1);
    EXPECT_EQ(conf.subWindowDblClick[0], 0);
    EXPECT_EQ(conf.subWindowDrag[QXImageConf::kLeft], 0);
    conf.glassShape = 4;
    conf.wrapCenterType = 5;
    conf.subWindowDrag[QXImageConf::kRight] = 32779;  // not a drag command
    IniFileManager* ini = saveFresh(conf);
    EXPECT_EQ(valueOf(*ini, "SUBWINDOW", "DBL"), "");
    EXPECT_EQ(valueOf(*ini, "SUBWINDOW", "LEFTDRAG"), "");
    EXPECT_EQ(valueOf(*ini, "SUBWINDOW", "RIGHTDRAG"), "");
    EXPECT_EQ(valueOf(*ini, "GLASSWND", "SHAPE"), "");
    EXPECT_EQ(valueOf(*ini, "GLASSWND", "CENTERTYPE"), "mark");
    EXPECT_EQ(valueOf(*ini, "WRAPWND", "CENTERTYPE"), "");
    // The sub-window drags reach the button test.
    EXPECT_FALSE(conf.isSubWindowButtonMode(true, false, false, 33368));
}

TEST(QXImageConfImageOutputFile, LoadAndSaveReachAFixedPoint)
{
    std::vector<KeyCase> cases = outputCases();
    const std::vector<KeyCase> windows = windowCases();
    cases.insert(cases.end(), windows.begin(), windows.end());
    checkFixedPoint("");
    checkFixedPoint(fixtureOf(cases));
}

TEST(QXImageConfImageOutputFile, EveryKeyReadIsWrittenAndTheLimitComesFromTheStartUpIni)
{
    std::vector<KeyCase> cases = outputCases();
    const std::vector<KeyCase> windows = windowCases();
    cases.insert(cases.end(), windows.begin(), windows.end());
    const std::set<std::string> sections = {"SENDIMAGE", "CLIPIMAGE", "DNDOUTPUTIMAGE",
                                            "GLASSWND",  "WRAPWND",   "SUBWINDOW"};
    TempDir dir;
    RecordingHost host(dir);
    host.recordedStartup.setValue("SENDIMAGE", "SENDIMAGE_LIMIT", "40");
    checkKeyAudit(fixtureOf(cases) + "[SENDIMAGE]\nSENDIMAGE_LIMIT=5\n", sections, {}, &host);
    checkKeyAudit("", sections, {}, &host);
    EXPECT_TRUE(host.recordedStartup.read.count({"SENDIMAGE", "SENDIMAGE_LIMIT"}));
    EXPECT_EQ(host.recordedStartup.written.size(), 1u);  // the test's own value
}

TEST(QXImageConfImageOutputFile, AMissingOrMalformedValueTakesTheDefaultWithOneLogLine)
{
    checkMissingAndMalformed({
        {"POPUP", "SHORTCUTKEY", "yes", [](C c) { return boolText(c.popupShortcutKey); }, "false"},
        {"SENDIMAGE", "QUALITY", "8x", [](C c) { return std::to_string(c.sendImageQuality); }, "80"},
        {"MPR_PRESET", "MPR_PRESET_SLAB:1", "1,5", [](C c) { return realText(c.mprSlabPresets[0].slab); }, "0"},
        {"ANNOTATION", "COLOR1", "1,2", [](C c) { return colorText(c.antColors[0]); }, "255,255,255"},
        {"CLIPIMAGE", "SIZE", "x,3", [](C c) { return pointText(c.clipSize); }, "512,512"},
        {"SENDIMAGE", "SUBIMAGERECT", "1,2,3", [](C c) { return rectText(c.subImageRect); }, "10,10,160,160"},
        {"GLASSWND", "CENTERTYPE", "cross", [](C c) { return std::to_string(c.glassCenterType); }, "1"},
        {"ANNOTATION", "PEAKSIZE", "big", [](C) { return std::to_string(MeasureROI::getPeakSize()); }, "12"},
        {"MAINMENU", "TYPE", nullptr, [](C c) { return c.mainMenuType; }, ""},
        {"MACRO", "COMMAND:1", nullptr, [](C c) { return std::to_string(c.macros[0].commands.size()); }, "0"},
    });
}

} // namespace

std::string imageOutputStretchFixture()
{
    std::vector<KeyCase> cases = outputCases();
    const std::vector<KeyCase> windows = windowCases();
    cases.insert(cases.end(), windows.begin(), windows.end());
    return fixtureOf(cases);
}

KeyOrder imageOutputSaveOrder()
{
    return joinOrders({caseOrder(outputCases()), caseOrder(windowCases())});
}

} // namespace mtm
