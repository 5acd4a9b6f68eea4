#pragma once

// The viewer settings of the pane-level drawers, the thumbnail cells and
// the off-screen rendering, part of ImageDrawerSettings (filled by its load;
// tests set them directly).

#include "util/WinTypes.h"

#include <string>

class IniFile;

struct ImageDrawerPaneSettings {
    void load(const IniFile& ini);

    // The drawing option of the image layer on panes.
    int paneDrawOption = 8;

    // [STATE]
    bool showHistogram = false;            // SHOW_HISTGRAM
    bool overlayAllPanel = false;          // OVERLAY_ALLPANEL

    // [OPTION]
    bool slidingCentreDisplay = false;     // SLIDINGCENTERDISP
    std::string scrollBar = "left";        // SCROLLBAR: "none", "left", "right"
    std::string removePrivateGroups;       // REMOVE_PRIVATEGROUP: "0009,0019"

    // [MPR]
    int cursorCentreWidth = 10;            // CURSOR_CENTER_WIDTH
    COLORREF mprLineColour = 0x00FFFF;     // LINE_COLOR

    // [CURVE]: percentages of the pane width.
    int curveWidth = 50;                   // WIDTH
    int curveHeight = 20;                  // HEIGHT

    // [ZURUROZUVOREV]
    bool drawFlagRect = false;             // DRAW_FLAGRECT
    int flagRectWidth = 2;                 // FLAGRECT_WIDTH
    COLORREF flagRectColour = 0x0000FF;    // FLAGRECT_COLOR
    int drawMargin = 0;                    // DRAWMARGIN

    // [OVERLAY]
    COLORREF otherStudyBracketColour = 0x00FFFF;  // OTHERSTUDY_BRACKET_COLOR

    // [KEYOBJECT]: QFont description texts (empty: the overlay font).
    std::string conceptCodeFont;           // CONCEPTCODE_FONT
    std::string personsNameFont;           // PERSONSNAME_FONT
    std::string descriptionFont;           // DESCRIPTION_FONT

    // [SENDIMAGE]
    SIZE sendSize{512, 512};               // SIZE: "w,h" (or one side for both)
    bool sendCentralFix = false;           // SENDIMAGE_CENTRALFIX

    // [THUMBNAIL]
    std::string thumbnailFont;             // FONT (QFont text; empty: no caption)
    COLORREF thumbnailColour = 0xD2D2D2;   // COLOR
    COLORREF attachColour = 0xD2D2D2;      // COLOR:ATTACH (default COLOR)
    std::string thumbnailDrawType = "color";  // DRAWTYPE
    bool showNumber = false;               // OVERLAY:number
    bool showCount = false;                // OVERLAY:count
    bool showModality = false;             // OVERLAY:modality
    bool showBodyPart = false;             // OVERLAY:bodypart
    bool showProtocol = false;             // OVERLAY:protocol
    bool showThickness = false;            // OVERLAY:thickness
    bool showSeriesDescription = false;    // OVERLAY:seriesDescription
    bool showReaded = false;               // OVERLAY:readed
    bool showSeriesTime = false;           // OVERLAY:seriesTime
    bool showMultiFrame = false;           // OVERLAY:multiFrame
    bool showAnnotationMark = false;       // OVERLAY:annotationMark
    bool movieIcon = false;                // MOVIEICON
    bool seriesMovieIcon = false;          // SERIESMOVIEICON
    bool thumbnailSmooth = false;          // [MONITOR] THUMB_INTERPORATE
    std::string thinSliceComment;          // [HOSPITAL_RULE] COMMENT:THINSLICE

    // The application: whether clinical-trial judging is on.
    bool clinicalTrial = false;
};
