#pragma once

// The viewer settings the renderer reads, filled from the viewer ini by the
// application at start-up and after every reload (tests set them directly),
// with the login and application values it needs.

#include "util/WinTypes.h"
#include "view/render/ImageDrawerPaneSettings.h"

#include <memory>
#include <set>
#include <string>

class IniFile;
class OverlayFontList;
class OverlayLuaScript;
class QFont;

struct ImageDrawerSettings {
    ImageDrawerSettings();
    ~ImageDrawerSettings();
    ImageDrawerSettings(const ImageDrawerSettings& other);
    ImageDrawerSettings& operator=(const ImageDrawerSettings& other);

    // Reads every key below from the viewer ini (missing keys: defaults).
    void load(const IniFile& ini);

    // [ZURUROZUVOREV]
    COLORREF backgroundColour = 0x000000;  // BGCOLOR
    COLORREF invertColour = 0x000000;      // INVCOLOR
    int focusFrameWidth = 2;               // FOCUS_FRAMEWIDTH

    // [OVERLAY]
    COLORREF overlayColour = 0xD2D2D2;     // COLOR
    COLORREF dentColour = 0x64FF64;        // COLOR:DENT
    COLORREF anonymisedColour = 0x646464;  // COLOR:ANONYMED
    bool useOlderColour = false;
    COLORREF olderColour = 0xFFFFFF;
    bool useNewerColour = false;
    COLORREF newerColour = 0xFFFFFF;
    bool otherStudyBracket = false;        // USE_OTHERSTUDY_BRACKET
    std::string drawType = "color";        // DRAWTYPE: "color", "invert", "shadow"
    int scaleHorz = 40;
    int scaleVert = 40;
    // The base overlay font ([OVERLAY] FONT: a QFont description text).
    std::unique_ptr<QFont> overlayFont;

    // [STATE]
    int anonymise = 0;                     // ANNONYMOUSE
    bool showShutter = false;              // SHOW_SHUTTER
    bool referenceLineRect = false;        // REFERENCELINE_RECT
    bool overlayDent = true;               // OVERLAY_DENT: the dental quadrant marks

    // [SENDIMAGE]
    int sendImageSize = 512;               // SIZE (width and height)
    std::string subWindow = "none";        // SUBWINDOW
    RECT subImageRect{};                   // SUBIMAGERECT

    // [SR], [GSPS], [ZVM]
    bool srUseAuto = false;                // [SR] USE_SR_AUTO
    COLORREF srColour = 0xFFFFFF;          // [SR] SR_COLOR when USE_SR_COLOR
    std::string srShowTypes;               // [SR] SHOW_ANT_TYPE
    bool showAnyJudge = false;             // [ZVM] SHOW_ANY_JUDGE
    bool gspsPerStack = false;             // [GSPS] SHOW_ANT_STACK
    bool showGspsAnnotation = false;       // [STATE] SHOW_GSPS_ANNOTATION
    bool srPerStack = false;               // [SR] SHOW_ANT_STACK
    bool showSrAnnotation = false;         // [STATE] SHOW_SR_ANNOTATION

    // The application: the logged-in user (empty: nobody), whether the
    // terminal settings ask for anonymised output, whether perfusion
    // analysis is enabled, the mouse modes that are on.
    std::string loginUserId;
    bool terminalAnonymise = false;
    bool perfusionAnalysis = false;
    std::set<int> mouseModes;
    bool isMouseModeOn(int mode) const { return mouseModes.count(mode) != 0; }

    // The overlay font list the viewer settings own (not owned; null: none).
    OverlayFontList* fontList = nullptr;
    // The overlay-text script holder (not owned; null: no script).
    const OverlayLuaScript* overlayScript = nullptr;

    // The pane-level drawers, thumbnails and off-screen rendering.
    ImageDrawerPaneSettings pane;
};
