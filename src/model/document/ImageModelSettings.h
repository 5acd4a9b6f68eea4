#pragma once

// The viewer settings a stack reads, with their defaults. The viewer
// configuration fills them at start-up and when the user changes them; until
// then every stack works with these defaults. Each field names the setting
// it stands for ([section] key).

#include <string>

class IniFile;

struct ImageModelSettings {
    // The keys of filling, clearing, synchronising and tiling a stack from a
    // settings file (the runtime fields and the position order stay as they
    // are); a missing key gives its default. Without scan positions
    // enabled, "topimage" and "topimage2" read as the location key.
    void read(const IniFile& ini, bool scanPositionsEnabled);
    // The synchronisation key of a SYNCKEY text: "none" 0, "imagepos" and
    // "landmark" 2, "topimage" 3, "topimage2" 4 (both 1 without scan
    // positions), any other text 1.
    static int syncKeyOf(const std::string& text, bool scanPositionsEnabled);

    int monitorSplit = 1;              // [STATE] MONITOR_SPLIT
    int monitorCount = 1;              // the number of monitors of the layout
    bool monitorJoin = false;          // runtime: the monitor-join mode of the main frame
    bool virtualSingleScreen = false;  // runtime: the virtual-single-screen mode
    int drawMargin = 2;                // [ZURUROZUVOREV] DRAWMARGIN (default: SELECT_FRAMEWIDTH, 2)
    bool rangeOutControl = false;      // [PAGING] RANGEOUTCONTROL
    bool guestSaveAnnotations = false; // [OPTION] GUESTSAVEANT
    bool useGspsAuto = false;          // [GSPS] USE_GSPS_AUTO
    bool gspsDefaultShow = true;       // [GSPS] ANT_DEFAULT_SHOW
    bool useSrAuto = false;            // [SR] USE_SR_AUTO
    bool srDefaultShow = true;         // [SR] ANT_DEFAULT_SHOW
    // [STATE] SYNCKEY: 0 "none", 1 "location" (and any other text), 2
    // "imagepos"/"landmark", 3 "topimage", 4 "topimage2", 5 recognition.
    int syncKey = 1;
    // The reverse flags of the position order per plane (axial z, sagittal
    // x, coronal y).
    bool positionDescendingZ = false;
    bool positionDescendingX = false;
    bool positionDescendingY = false;
    bool studyStackSortNone = false;   // [OPTION] STUDYSTACK_SORTNONE
    bool keepZoomAndPos = false;       // [OPTION] KEEP_ZOOMANDPOS
    bool viewNonImageAlert = true;     // [OPTION] VIEW_NON_IMAGE_ALERT
    bool gspsStackConventional = true; // [OPTION] GSPSSTACK_CONVENTIONAL
    bool stereoOffsetSync = false;     // [OPTION] STEREO_OFFSET_SYNC: a stereo pair pairs by position

    // Paging and image loading ---------------------------------------------
    bool pagingLoop = false;           // [PAGING] PAGINGLOOP
    int fastPaging = 10;               // [PAGING] FASTPAGING
    bool pagePagingLimit = false;      // [PAGING] PAGEPAGING_LIMIT
    bool threadMode = true;            // [THREAD] THREADMODE: background threads load images
    bool fusionCache = false;          // [MODE] FUSIONCACHE
    // [STATE] SHOW_DICOMOVERLAY: "hide" 0, "graphics" 1, "roi" 2, other 3.
    int dicomOverlayMode = 3;
    bool showHistogram = false;        // [STATE] SHOW_HISTGRAM
    // The application's loading options.
    bool dicomFirst = false;           // load the DICOM file even where a JPEG is named
    bool retryOtherFormat = false;     // a failed load is tried once in the other format
    bool discChanger = false;          // offline media of server studies are asked for
    bool initialDisplay = false;       // the initial-display option handed to the records
    bool standaloneFlavour = true;     // the client program's window class
};
