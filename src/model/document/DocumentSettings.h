#pragma once

// The values of the viewer settings that the document itself reads: the
// monitor and stack-grid layout that decide how many panes are on screen,
// the two display modes of the main frame, the measuring cursor's stack
// rule, the rules of selection and synchronised paging, and the reference
// lines. The viewer configuration fills them. The synchronised-paging mode
// itself is the stacks' ImageModelSettings::syncKey, the one value the
// stacks' position lookup reads.

#include "util/WinTypes.h"

#include <string_view>

struct DocumentSettings {
    int monitorColumns = 1;  // [MONITOR] MONITOR_ROWCOL, first value
    int monitorRows = 1;     // [MONITOR] MONITOR_ROWCOL, second value
    int monitorSplit = 1;    // [STATE] MONITOR_SPLIT
    int gridColumns = 1;     // the stack grid of the current layout
    int gridRows = 1;
    bool joinedMonitors = false;       // runtime display mode, starts off
    bool virtualSingleScreen = false;  // runtime display mode, starts off
    int anyStack = 0;                  // [TINYMEASURE] ANYSTACK

    // Selection and synchronised paging.
    bool noneTypeOld = false;                 // [STATE] NONE_TYPEOLD
    bool syncDivPos = true;                   // [STATE] SYNCDIVPOS
    bool anySyncOrient = false;               // [STATE] ANY_SYNC_ORIENT
    bool ctrlPagingFusionSync = false;        // [PAGING] CTRLPAGINGFUSIONSYNC
    bool sameSliceSync = false;               // [PAGING] PAGEPAGING_SELECTSAMESLICE_SYNC
    bool sameSliceSyncSize = false;           // [PAGING] PAGEPAGING_SELECTSAMESLICE_SYNC_SIZE
    bool sameSliceSyncPos = false;            // [PAGING] PAGEPAGING_SELECTSAMESLICE_SYNC_POS
    bool sameSliceSyncTopPos = false;         // [PAGING] PAGEPAGING_SELECTSAMESLICE_SYNC_TOPPOS
    bool sameSliceSyncToStackSeries = true;   // [PAGING] PAGEPAGING_SELECTSAMESLICE_SYNC2STACKSERIES
    bool sameSliceSameStudyOnly = true;       // [OPTION] SAMESLICESYNC_SAMESTUDY_ONLY
    bool syncImagePosition = false;           // [OPTION] SYNC_IMAGEPOSITION
    bool multiSelModeRelease = false;         // [OPTION] MULTISELMODERELEASE
    bool fusionLinkageReleased = false;       // runtime: the main frame's fusion-linkage toggle

    // Reference lines.
    bool showReferenceLine = true;      // [STATE] SHOW_REFERENCELINE
    bool referenceLineSelect = true;    // [STATE] REFERENCELINE_SELECT
    bool referenceLineLimit = true;     // [STATE] REFERENCELINE_LIMIT
    bool referenceLineAll = false;      // [STATE] REFERENCELINE_ALL
    bool referenceLineRect = false;     // [STATE] REFERENCELINE_RECT
    bool autoPagingHideRefLine = false; // [AUTOPAGING] HIDEREFLINE
    COLORREF focusRefLineColor = makeColorRef(200, 200, 200);   // [ZURUROZUVOREV] FOCUS_REFLINECOLOR
    COLORREF limitRefLineColor = makeColorRef(100, 100, 100);   // [ZURUROZUVOREV] LIMIT_REFLINECOLOR
    COLORREF selectRefLineColor = makeColorRef(200, 200, 200);  // [ZURUROZUVOREV] SELECT_REFLINECOLOR
    COLORREF fusionRefLineColor = makeColorRef(200, 200, 200);  // [ZURUROZUVOREV] FUSION_REFLINECOLOR

    // "select" 1, "study" 2, "all" 3, anything else 0.
    static int anyStackFromText(std::string_view text)
    {
        if (text == "select")
            return 1;
        if (text == "study")
            return 2;
        if (text == "all")
            return 3;
        return 0;
    }
};
