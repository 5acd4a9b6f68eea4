#include "app/WindowPlacement.h"

#include "settings/IniFile.h"
#include "ui/WindowUtil.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <string>

namespace {

constexpr const char* kWindowPlacementSection = "QXImage";

// Rectangles reset after the main window's, in the order they are written.
constexpr std::array kWindowRectKeys{
    "RECT:Asiaro",        "RECT:ColorMap", "RECT:Gamma",       "RECT:IndexJump", "INFOWINDOW",
    "MEASURERESULT",      "MEASURERESULTVOI", "RECT:Memo",     "RECT:ObsMemo",   "OpenCPI",
    "OpenKIN",            "OpenPDF",       "OpenSR",           "ReadDescriptionDlg", "RECT:Stamp",
    "TAGVIEW",            "RECT:Template", "RECT:VOILUT",      "RECT:VorlaReport", "RECT:Histgram",
    "RECT:Analize",       "RECT:ProfileCurve", "RECT:PatientList",
};

// Rectangles reset after the study windows' ("POS:ZVMStage" too is a rectangle).
constexpr std::array kToolRectKeys{
    "TOOLPALETTE", "RECT:CheckImageList", "RECT:ZVMComment", "POS:ZVMStage", "KeyImgPreview", "SchemaWnd",
    "ShareListDlg",
};

struct RectAndMaxShow {
    const char* rect;
    const char* maxShow;
};

// The keys as the windows store them ("RECT:FusinWnd" beside
// "MAXSHOW:FusionWnd", one "MAXSHOW:SubWindow" for two rectangles).
constexpr std::array<RectAndMaxShow, 17> kWindowPairs{{
    {"RECT:Passage", "MAXSHOW:Passage"},
    {"RECT:FusinWnd", "MAXSHOW:FusionWnd"},
    {"RECT:MultiFusion", "MAXSHOW:MultiFusion"},
    {"RECT:SubtructWnd", "MAXSHOW:SubtructWnd"},
    {"RECT:IncreaseWnd", "MAXSHOW:IncreaseWnd"},
    {"RECT:InterlaceWnd", "MAXSHOW:InterlaceWnd"},
    {"RECT:SubWindow_DIFPAT", "MAXSHOW:SubWindow"},
    {"RECT:Mirror", "MAXSHOW:Mirror"},
    {"RECT:SubWindow", "MAXSHOW:SubWindow"},
    {"RECT:ThumbPalette", "MAXSHOW:ThumbPalette"},
    {"RECT:MiniBrw", "MAXSHOW:MiniBrw"},
    {"RECT:Stereo", "MAXSHOW:Stereo"},
    {"RECT:ZVMReport", "MAXSHOW:ZVMReport"},
    {"RECT:CPR", "MAXSHOW:CPR"},
    {"RECT:VRM", "MAXSHOW:VRM"},
    {"RECT:MPRFRM", "MAXSHOW:MPR"},
    {"RECT:Report", "MAXSHOW:Report"},
}};

void resetRect(IniFile& ini, const std::string& key)
{
    if (ini.hasKey(kWindowPlacementSection, key))
        ini.setRect(kWindowPlacementSection, key, RECT{0, 0, 0, 0});
}

void resetMaxShow(IniFile& ini, const std::string& key)
{
    if (ini.hasKey(kWindowPlacementSection, key))
        ini.setBool(kWindowPlacementSection, key, false);
}

// The caption strip must overlap the desktop and lie wholly on one monitor,
// so that the dialog can still be dragged by it. No monitors (no desktop)
// counts as on screen.
bool captionStripOnScreen(const QRect& strip, const std::vector<QRect>& monitors)
{
    if (monitors.empty())
        return true;
    if (!MFCUtil::isRectOnScreen(strip, monitors))
        return false;
    for (const QRect& monitor : monitors)
        if (monitor.contains(strip))
            return true;
    return false;
}

} // namespace

namespace WindowPlacement {

void resetStoredPlacements(IniFile& ini, const RECT& workArea)
{
    if (ini.hasKey(kWindowPlacementSection, "RECT:MAIN"))
        ini.setRect(kWindowPlacementSection, "RECT:MAIN",
                    RECT{workArea.left, workArea.top, (workArea.right - workArea.left) / 2,
                         (workArea.bottom - workArea.top) / 2});
    if (ini.hasKey(kWindowPlacementSection, "WNDSTATE"))
        ini.setInt(kWindowPlacementSection, "WNDSTATE", 0);
    for (const char* key : kWindowRectKeys)
        resetRect(ini, key);
    for (int n = 0;; ++n) {
        const std::string key = "RECT:StudyWindow:" + std::to_string(n);
        if (!ini.hasKey(kWindowPlacementSection, key))
            break;
        resetRect(ini, key);
    }
    for (const char* key : kToolRectKeys)
        resetRect(ini, key);
    for (const RectAndMaxShow& pair : kWindowPairs) {
        resetRect(ini, pair.rect);
        resetMaxShow(ini, pair.maxShow);
    }
    for (int n = 1;; ++n) {
        const std::string key = "RECT:Report:" + std::to_string(n);
        if (!ini.hasKey(kWindowPlacementSection, key))
            break;
        resetRect(ini, key);
        ini.setBool(kWindowPlacementSection, "MAXSHOW:Report:" + std::to_string(n), false);
    }
    if (ini.hasKey(kWindowPlacementSection, "POPUPCenter"))
        ini.setPoint(kWindowPlacementSection, "POPUPCenter", POINT{0, 0});
}

POINT popupPosition(POINT start, QWidget* dialog, bool move, const std::vector<QRect>& monitors,
                    int captionHeight)
{
    if (!dialog)
        return start;
    const QRect frame = dialog->frameGeometry();
    int left = frame.x();
    int top = frame.y();
    const int width = frame.width();
    const int height = frame.height();
    if (start.x != 0 || start.y != 0) {
        const int newLeft = start.x - width / 2;
        const int newTop = start.y - height / 2;
        if (captionStripOnScreen(QRect(newLeft, newTop, width, captionHeight), monitors)) {
            if (move)
                dialog->move(newLeft, newTop);
            left = newLeft;
            top = newTop;
        }
    }
    // The centre of the edges, the right and bottom ones just outside.
    return POINT{(left + left + width) / 2, (top + top + height) / 2};
}

} // namespace WindowPlacement
