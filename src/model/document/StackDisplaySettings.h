#pragma once

// The viewer settings the display parameters, the tile decorations and the
// overlay texts of a stack read, with their defaults. The viewer
// configuration fills them; until then every stack works with these
// defaults. Each field names the setting it stands for ([section] key).

#include "settings/profile/OverlayItemDef.h"
#include "util/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class LUTDataList;
class QFont;

struct StackDisplaySettings {
    // [MOVIE] Modality: the movie modalities (empty, or an entry "*": all).
    std::vector<std::string> movieModalities;
    // The opacity work folder and the global opacity mode (exponent is the
    // gamma) the profile's tone curve is built with.
    std::string opacityFolder;
    bool opacityExponentIsGamma = false;

    bool referenceLineAll = false;      // [STATE] REFERENCELINE_ALL
    bool referenceLineLimit = true;     // [STATE] REFERENCELINE_LIMIT
    bool referenceLineCurrent = true;   // [STATE] REFERENCELINE_CURRENT
    bool showOverlay = true;            // [STATE] SHOW_OVERLAY
    bool showCurve = true;              // [STATE] SHOW_CURVE
    bool usePrintOverlay = false;       // [STATE] USE_PRINTOVERLAY
    int overlayIndex = 0;               // [STATE] OVERLAY_INDEX
    bool overlayDent = true;            // [STATE] OVERLAY_DENT: the dental quadrant marks
    int curveWidth = 60;                // [CURVE] WIDTH, percent of the tile width
    int curveHeight = 15;               // [CURVE] HEIGHT, percent of the tile width
    COLORREF focusFrameColor = 0x0000FF;   // [ZURUROZUVOREV] FOCUS_FRAMECOLOR
    int focusFrameWidth = 4;               // [ZURUROZUVOREV] FOCUS_FRAMEWIDTH
    COLORREF selectFrameColor = 0x00FFFF;  // [ZURUROZUVOREV] SELECT_FRAMECOLOR
    int selectFrameWidth = 2;              // [ZURUROZUVOREV] SELECT_FRAMEWIDTH
    COLORREF fusionFrameColor = 0x00FF00;  // [ZURUROZUVOREV] FUSION_FRAMECOLOR
    // The application's LUT list the fusion LUTs are looked up in (not
    // owned; null for none).
    const LUTDataList* fusionLuts = nullptr;

    // The viewer's font table: the overlay fonts for a tile size and the
    // text height of their entry; false (or empty) when there is none.
    std::function<bool(int width, int height, QFont& normal, QFont& large, int& textHeight)> fontsForTile;

    // Overlay items: [OVERLAY_PREFIX], [OVERLAY_SUFFIX], [OVERLAY_BEAM]
    // (decimal places, negative: none). Until itemTextsLoaded, the items'
    // defaults.
    bool itemTextsLoaded = false;
    OverlayItemTexts itemPrefixes;
    OverlayItemTexts itemSuffixes;
    OverlayItemInts itemDecimals{};
    bool useRealSize = false;           // [MONITOR] USE_REALSIZE
    int monitorPixelsX = 0;             // [MONITOR] MONITORPIXEL
    int monitorPixelsY = 0;
    double monitorSizeXMm = 0;          // [MONITOR] MONITORSIZE
    double monitorSizeYMm = 0;
    bool useOtherStudyBracket = false;  // [OVERLAY] USE_OTHERSTUDY_BRACKET
    // The elements released for every overlay ([SHOWTAG:DEFAULT] of the
    // common settings): the storage forms "*GGGGEEEE" that read true.
    std::vector<std::string> releasedTags;
    // The overlay script's text (empty: no script).
    std::string overlayScript;
};
