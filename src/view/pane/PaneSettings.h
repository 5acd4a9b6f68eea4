#pragma once

// The viewer settings an image pane reads, with their defaults, filled from
// the viewer ini by the application at start-up and after every reload
// (tests set them directly). The tile margin and the monitor split are the
// stack's own settings (ImageModel::settings()), so that the pane's tiles
// and the stack's fitting agree.

#include "util/WinTypes.h"

#include <string>

class IniFile;

struct PaneSettings {
    // Reads every key below (missing keys: defaults).
    void load(const IniFile& ini);
    // The keys of the common settings ini (after load).
    void loadCommon(const IniFile& commonIni);

    // The grip size of an "OPTION" STEREO/MOVE/ZOOM/GRIP text: "none" 0,
    // "small" 16, "large" 28, "extra" 40, any other text fallback.
    static int gripSizeOf(const std::string& text, int fallback);
    // "OPTION" SCROLLBAR (the renderer's setting, which draws the bar):
    // "left" 1, "right" 2, anything else 0 (no bar).
    static int scrollBarSideOf(const std::string& text);
    // "OVERLAY" DRAWTYPE: "shadow" 2, "invert" 1, anything else 0.
    static int drawTypeOf(const std::string& text);
    // "STATE" AUTOPAGINGLOOP: "stop" 0, "turn" 2, anything else 1 (loop).
    static int loopModeOf(const std::string& text);

    // Common ini [OPTION] FUSION_MODALITY_CHECK: only PET with CT or MR fuse.
    bool fusionModalityCheck = false;

    // [ZURUROZUVOREV]
    COLORREF backgroundColour = 0x000000;                  // BGCOLOR
    COLORREF invertColour = 0x000000;                      // INVCOLOR
    COLORREF focusFrameColour = makeColorRef(200, 200, 200);   // FOCUS_FRAMECOLOR
    int focusFrameWidth = 4;                               // FOCUS_FRAMEWIDTH
    COLORREF selectFrameColour = makeColorRef(200, 200, 200);  // SELECT_FRAMECOLOR
    int selectFrameWidth = 2;                              // SELECT_FRAMEWIDTH
    COLORREF fusionFrameColour = makeColorRef(200, 200, 200);  // FUSION_FRAMECOLOR
    // Reference lines: the active stack's (and its limit lines, by default
    // the colour halved), other selected stacks' and linked stacks'.
    COLORREF focusRefLineColour = makeColorRef(200, 200, 200);     // FOCUS_REFLINECOLOR
    int focusRefLineWidth = 1;                                     // FOCUS_REFLINEWIDTH
    COLORREF limitRefLineColour = makeColorRef(100, 100, 100);     // LIMIT_REFLINECOLOR
    COLORREF selectRefLineColour = makeColorRef(200, 200, 200);    // SELECT_REFLINECOLOR
    int selectRefLineWidth = 1;                                    // SELECT_REFLINEWIDTH
    COLORREF selimitRefLineColour = makeColorRef(100, 100, 100);   // SELIMIT_REFLINECOLOR
    COLORREF fusionRefLineColour = makeColorRef(200, 200, 200);    // FUSION_REFLINECOLOR
    int fusionRefLineWidth = 1;                                    // FUSION_REFLINEWIDTH

    // [OVERLAY]
    COLORREF overlayColour = makeColorRef(210, 210, 210);  // COLOR
    int drawType = 0;                                      // DRAWTYPE

    // [OPTION]
    bool hideScrollBar = false;   // HIDE_SCROLLBAR
    int scrollBarMargin = 10;     // SCROLLBAR_MARGIN
    int gripSize = 16;            // GRIP
    int stereoGripSize = 16;      // STEREO
    int moveGripSize = 16;        // MOVE
    int zoomGripSize = 0;         // ZOOM
    bool refLineDrag = false;     // REFLINEDRAG
    int refLineDragMargin = 5;    // REFLINEDRAG_MARGIN
    // FUNC_LMBUTTON / FUNC_RMBUTTON as command ids (0: none), resolved by
    // the application through its command table (a missing or unknown
    // FUNC_LMBUTTON there is SEND_IMAGE).
    unsigned leftMiddleCommand = 0;
    unsigned rightMiddleCommand = 0;

    // [STATE]
    bool showOverlay = true;        // SHOW_OVERLAY
    bool showCurve = true;          // SHOW_CURVE
    bool showKeyImageNote = true;   // SHOW_KEYIMAGENOTE
    bool showReferenceLine = true;  // SHOW_REFERENCELINE
    bool referenceLineSelect = false;  // REFERENCELINE_SELECT
    int loopMode = 1;               // AUTOPAGINGLOOP

    // [AUTOPAGING]
    bool seamless = true;           // SEAMLESS
    bool hideRefLine = false;       // HIDEREFLINE (during the study loop)
    bool useFrameTime = true;       // USE_FRAMETIME
    double pagingSpeed = 10;        // TBSPEED (frames per second)
    int pagingAccel = 1;            // TBACCEL
    bool replaceStackStop = false;  // REPLACESTACKSTOP
    // Whether cine playback drops frames to keep real time (the display
    // profile's frame-drop switch, which the profiles do not carry yet).
    bool frameDrop = false;

    // [PAGING]
    int studyLoopSingleFrameTime = 1000;  // STUDYLOOP_SINGLEFRAMETIME (ms; negative: no request)

    // [MONITOR] (application settings)
    bool useReadStatusOnScrollBar = true;  // USE_READSTATUS_ONSCROLLBAR
    int readStatusPattern = 0;             // READSTATUS_PATTERN
    int readStatusBarWidth = 4;            // READSTATUSBAR_WIDTH
    int updateReadStatusTiming = 10;       // UPDATE_READSTATUS_TIMING

    // [ANNOTATION]
    bool enterFinish = false;  // ENTERFINISH

    // [PERFUSION_ANALYSIS] PERFUSION_ANALYSIS_JUMP_DISTANCE_LV_TO_<T>_X/Y/Z:
    // the distance (mm along the patient axes) from the left ventricle to
    // target ROI 2 to 11 (SPV, SMV, RRV, IVC, AAO, PV, SPLEEN, LIVER,
    // MUSCLE, TUMOR), by ROI number - 2.
    struct Distance {
        double x, y, z;
    };
    Distance lvToTarget[10] = {{100, 100, 132.5}, {100, 100, 155}, {100, 100, 140}, {100, 100, 162.5},
                               {100, 100, 105},   {100, 100, 105}, {100, 100, 105}, {100, 100, 105},
                               {100, 100, 105},   {100, 100, 105}};
    static const char* const kPerfusionTargets[10];
    // The application's switches of the same section: a missing target ROI
    // may be estimated from the left ventricle (JUMP_TO_ESTIMATE_ROI_POS),
    // and a placed ROI of the organ group 6 to 11 stands in for a missing
    // one of the group (VALID_USEROI_AAO_PV_SPLEEN_LIVER_...).
    bool perfusionJumpEstimate = false;
    bool perfusionJumpUseOrganRoi = false;

    // [READINGINFO]: where the viewed-image record of the patients is kept;
    // an empty or relative folder is taken in the work folder.
    std::string viewedRecordFolder;                           // FOLDER
    std::string viewedRecordName = "QXVindraS_ReadingInfo.lst";  // FILE

    // The application's cardiology mode (movie stacks start playing when
    // shown).
    bool cardiologyMode = false;

    // The application's stereo switch (side-by-side stereo and its grip);
    // nothing in this program sets it.
    bool stereoSwitch = false;
};
