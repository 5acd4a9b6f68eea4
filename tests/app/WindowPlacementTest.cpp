// Stored window placements reset at exit (every key by itself, the study
// windows up to the first gap, the odd key pairs exactly as the windows
// store them) and where a dialog opens on injected screens.
#include "app/QXImageApp.h"
#include "app/WindowPlacement.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QRect>

#include <memory>

namespace {

constexpr const char* kSection = "QXImage";
const RECT kStored{10, 20, 300, 400};
const RECT kEmpty{0, 0, 0, 0};
const RECT kWorkArea{0, 40, 1920, 1080};

RECT rectOf(const IniFile& ini, const std::string& key)
{
    return ini.getRect(kSection, key, RECT{-1, -1, -1, -1});
}

} // namespace

TEST(WindowPlacementReset, ResetsEachPresentKeyAndLeavesTheRest)
{
    IniFileMap ini;
    for (const char* key : {"RECT:MAIN", "RECT:Asiaro", "TAGVIEW", "RECT:PatientList", "POS:ZVMStage",
                            "RECT:StudyWindow:0", "RECT:StudyWindow:1", "RECT:StudyWindow:3", "RECT:FusinWnd",
                            "RECT:SubWindow_DIFPAT", "RECT:Report:1", "RECT:Report:2", "RECT:Report:4",
                            "RECT:Other"})
        ini.setRect(kSection, key, kStored);
    for (const char* key : {"MAXSHOW:Passage", "MAXSHOW:FusionWnd", "MAXSHOW:SubWindow", "MAXSHOW:FusinWnd"})
        ini.setBool(kSection, key, true);
    ini.setInt(kSection, "WNDSTATE", 3);
    ini.setPoint(kSection, "POPUPCenter", POINT{500, 600});

    WindowPlacement::resetStoredPlacements(ini, kWorkArea);

    EXPECT_EQ(rectOf(ini, "RECT:MAIN"), (RECT{0, 40, 960, 520}));
    EXPECT_EQ(ini.getInt(kSection, "WNDSTATE", -1, -100, 100), 0);
    for (const char* key : {"RECT:Asiaro", "TAGVIEW", "RECT:PatientList", "POS:ZVMStage", "RECT:StudyWindow:0",
                            "RECT:StudyWindow:1", "RECT:FusinWnd", "RECT:SubWindow_DIFPAT", "RECT:Report:1",
                            "RECT:Report:2"})
        EXPECT_EQ(rectOf(ini, key), kEmpty) << key;
    // After a gap nothing further of a numbered series is touched.
    EXPECT_EQ(rectOf(ini, "RECT:StudyWindow:3"), kStored);
    EXPECT_EQ(rectOf(ini, "RECT:Report:4"), kStored);
    EXPECT_EQ(rectOf(ini, "RECT:Other"), kStored);
    // A maximised state is reset without its rectangle.
    EXPECT_FALSE(ini.getBool(kSection, "MAXSHOW:Passage", true));
    EXPECT_FALSE(ini.getBool(kSection, "MAXSHOW:FusionWnd", true));
    EXPECT_FALSE(ini.getBool(kSection, "MAXSHOW:SubWindow", true));
    // The numbered report windows get their maximised state written.
    EXPECT_FALSE(ini.getBool(kSection, "MAXSHOW:Report:1", true));
    EXPECT_FALSE(ini.getBool(kSection, "MAXSHOW:Report:2", true));
    EXPECT_FALSE(ini.hasKey(kSection, "MAXSHOW:Report:4"));
    // Only the keys the windows store: the corrected spelling is no key.
    EXPECT_TRUE(ini.getBool(kSection, "MAXSHOW:FusinWnd", false));
    EXPECT_FALSE(ini.hasKey(kSection, "RECT:FusionWnd"));
    EXPECT_EQ(ini.getPoint(kSection, "POPUPCenter", POINT{-1, -1}), (POINT{0, 0}));
    // Missing keys stay missing.
    for (const char* key : {"RECT:Gamma", "RECT:Passage", "MAXSHOW:MPR", "RECT:StudyWindow:2", "RECT:Report:3"})
        EXPECT_FALSE(ini.hasKey(kSection, key)) << key;
}

namespace {

class PlacementApp : public QXImageApp {
public:
    IniFile& usePreviousValueIni()
    {
        previousValueIni = std::make_unique<IniFileManager>();
        return *previousValueIni;
    }
};

} // namespace

TEST(WindowPlacementReset, OnlyTheCloseRequestResetsAndNeverWhilePositionsAreNotSaved)
{
    struct Case {
        const char* name;
        bool closeRequest;
        bool notSaved;
        bool result;
        bool reset;
    };
    const Case cases[] = {
        {"close request", true, false, true, true},
        {"no close request", false, false, true, false},
        {"close request while positions are not saved", true, true, false, false},
    };
    for (const Case& c : cases) {
        PlacementApp app;
        IniFile& ini = app.usePreviousValueIni();
        ini.setRect(kSection, "RECT:MAIN", kStored);
        ini.setRect(kSection, "RECT:Passage", kStored);
        ini.setBool(kSection, "MAXSHOW:Passage", true);
        app.checkWindowRectsAtExit = c.closeRequest;
        QXImageApp::windowPositionsNotSaved = c.notSaved;
        EXPECT_EQ(app.checkWindowRects(), c.result) << c.name;
        QXImageApp::windowPositionsNotSaved = false;
        EXPECT_EQ(rectOf(ini, "RECT:Passage") == kEmpty, c.reset) << c.name;
        EXPECT_EQ(ini.getBool(kSection, "MAXSHOW:Passage", false), !c.reset) << c.name;
        EXPECT_EQ(rectOf(ini, "RECT:MAIN") == kStored, !c.reset) << c.name;
    }
}

TEST(WindowPlacementReset, WithoutTheCloseRequestOrWhileNotSavingNothingChanges)
{
    QXImageApp app;
    // Without a previous-value ini there is nothing to reset.
    app.checkWindowRectsAtExit = true;
    EXPECT_TRUE(app.checkWindowRects());
    QXImageApp::windowPositionsNotSaved = true;
    EXPECT_FALSE(app.checkWindowRects());
    QXImageApp::windowPositionsNotSaved = false;
}

TEST(PopupPosition, CentresOnThePointOnlyWhenTheCaptionStripIsOnAMonitor)
{
    const std::vector<QRect> single{QRect(0, 0, 1920, 1080)};
    const std::vector<QRect> twoSideBySide{QRect(-1920, 0, 1920, 1080), QRect(0, 0, 1920, 1080)};
    struct Case {
        const char* name;
        POINT start;
        std::vector<QRect> monitors;
        bool moves;
    };
    const Case cases[] = {
        {"cursor near the corner: strip at (-50, 0) off the monitor", {100, 100}, single, false},
        {"well inside", {800, 500}, single, true},
        {"left monitor holds the strip", {-800, 500}, twoSideBySide, true},
        {"strip across two monitors", {0, 500}, twoSideBySide, false},
        {"no point: framework placement", {0, 0}, single, false},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        dialog.setGeometry(400, 300, 300, 200);
        const QRect before = dialog.frameGeometry();
        const POINT centre = WindowPlacement::popupPosition(c.start, &dialog, true, c.monitors, 20);
        const QRect after = dialog.frameGeometry();
        EXPECT_EQ(after.size(), before.size()) << c.name;
        if (c.moves) {
            EXPECT_EQ(after.topLeft(), QPoint(c.start.x - after.width() / 2, c.start.y - after.height() / 2))
                << c.name;
            EXPECT_EQ(centre, (POINT{c.start.x, c.start.y})) << c.name;
        } else {
            EXPECT_EQ(after.topLeft(), before.topLeft()) << c.name;
            EXPECT_EQ(centre, (POINT{before.x() + before.width() / 2, before.y() + before.height() / 2})) << c.name;
        }
    }
}

TEST(PopupPosition, WithoutMoveOnlyReportsAndWithoutDialogKeepsThePoint)
{
    QDialog dialog;
    dialog.setGeometry(400, 300, 300, 200);
    const QPoint before = dialog.frameGeometry().topLeft();
    const POINT centre = WindowPlacement::popupPosition({800, 500}, &dialog, false, {QRect(0, 0, 1920, 1080)}, 20);
    EXPECT_EQ(centre, (POINT{800, 500}));
    EXPECT_EQ(dialog.frameGeometry().topLeft(), before);
    EXPECT_EQ(WindowPlacement::popupPosition({123, 45}, nullptr, true, {}, 20), (POINT{123, 45}));
}

TEST(PopupPosition, ModeZeroReturnsTheDialogCentre)
{
    QXImageApp app;
    ASSERT_EQ(app.popupMode, 0);
    QDialog dialog;
    dialog.setGeometry(400, 300, 300, 200);
    const QRect frame = dialog.frameGeometry();
    const POINT centre = app.getPopupPosition(&dialog, true);
    EXPECT_EQ(centre, (POINT{frame.x() + frame.width() / 2, frame.y() + frame.height() / 2}));
    EXPECT_EQ(dialog.frameGeometry().topLeft(), frame.topLeft());
}
