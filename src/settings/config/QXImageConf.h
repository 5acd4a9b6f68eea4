#pragma once

// The viewer's settings: one object holding every setting for the life of
// the process. It reads the site and workstation options of the common and
// start-up ini files, chooses and opens the user's viewer ini, reads it
// section by section and writes it back when the user saves the settings.
// Feature code reads the members directly or through the small accessors.
//
// The viewer ini's own file is "QXUser.ini" of the work folder: reads try it
// first, and only when it does not open take a first content from the
// medium's root, its OTHER folder or the program folder; saving writes the
// work folder's file (and a further path when one is given), never a file
// beside the program.

#include "settings/config/ConfTable.h"
#include "settings/profile/KeywordGroup.h"
#include "settings/profile/OverlayItemDef.h"
#include "settings/profile/SeriesMatchingParam.h"
#include "util/WinTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ClipInfoState;
class QFont;
class ConfHost;
class ExternalProgramList;
class PatientInfo;
class ProfileData;
class ProfileLayout;
class ProfileList;
class SeriesInfo;
class StudyInfo;
class LayoutPresetCtrl;
class LUTDataList;
class OpacityList;
class SystemProfile;
class IniFile;
class IniFileManager;
class SettingsIo;
class UserPopup;
class MeasureResultCtrl;
class ReportConfig;
class OptionFatGraphData;
class OptionFatGraphDataPrint;

class QXImageConf {
public:
    static constexpr int kMouseModeCount = 40;
    static constexpr int kMacroCount = 99;
    static constexpr int kJumpTargetCount = 10;
    static constexpr int kLayoutRuleCount = 26;
    static constexpr int kMaxThreads = 64;
    // The ini sources of the settings sections.
    static constexpr int kViewerIni = 0;
    static constexpr int kCommonIni = 1;
    static constexpr int kStartupIni = 2;
    static constexpr int kPreviousIni = 3;

    QXImageConf();
    virtual ~QXImageConf();
    QXImageConf(const QXImageConf&) = delete;
    QXImageConf& operator=(const QXImageConf&) = delete;

    // The application object the settings come from (not owned); without
    // one the running application object (QXApp::instance()) serves.
    void setHost(ConfHost* host) { confHost = host; }
    ConfHost* getHost() const { return confHost; }

    // Load sequence -----------------------------------------------------------

    // The start-up load: site options, the viewer ini, its settings; false
    // when the viewer ini cannot be obtained (a user of a level other than 0
    // without the profile store's settings).
    bool load();
    // Replaces the viewer ini by the file's content and reloads the viewer
    // settings; the ini keeps the work folder's file as its path, so the
    // imported file is never written back.
    void reloadIniFile(const std::string& path);
    // Replaces the viewer ini by the profile store's default user settings and
    // reloads; false, with the previous ini and values kept, when none come.
    bool reloadUserIni();
    // Writes the settings back and stores the viewer ini (the profile store
    // for a user of level 3 or more with a requester, else the work folder),
    // also at the further path when it is not empty. The real result: false
    // when a store failed (logged).
    bool save(const std::string& furtherPath);
    // Reads the viewer ini's sections.
    void loadViewerSettings();
    // Writes the viewer settings into the viewer ini (save's first part).
    void saveViewerSettings();
    // Fills a fresh viewer ini from the keys of the older settings layout.
    virtual void importLegacySettings();
    IniFile* getIniFile() const;
    // Takes the ini as the viewer ini (a settings file the caller read).
    void adoptIniFile(std::unique_ptr<IniFile> ini);
    IniFile* getClientUserIni() const;
    // The localized default texts of the keys that need them.
    void loadLocalizedDefaults();
    // The work folder's viewer ini path.
    std::string viewerIniPath() const;

    // Site options (read by load) --------------------------------------------

    void loadSiteOptions(SettingsIo& io);
    // The colour maps of the [PATH] COLORLUT folder, else the built-in maps.
    void loadColorMaps();
    // The two built-in opacity curves (gamma and symmetric gamma, exponent
    // 1), then every curve of the opacity work folder that loads, in order.
    void loadOpacityCurves();
    // The ten jump distances of [PERFUSION_ANALYSIS] from the ini.
    void loadJumpDistances(SettingsIo& io, int source);
    // Reads the x, y and z keys of one target into triple; false without a
    // target or a section name.
    // The z default of a target (x and y are 100).
    static double jumpDefaultZ(int target);
    bool readJumpDistance(SettingsIo& io, int source, const std::string& section, const char* target,
                          double* triple, const double* defaults);

    // Mouse modes -------------------------------------------------------------

    bool isMouseModeOn(int mode) const;
    bool getMouseModeFlag(int mode) const;
    bool setMouseModeFlag(int mode, bool on);
    bool isButtonMouseMode(bool left, bool right, bool centre, int mode) const;
    bool isSubWindowButtonMode(bool left, bool right, bool centre, int function) const;
    bool isDrawingMode() const;
    bool isShutterShown() const;
    bool isPerfusionRoiShown() const;
    // Current drag modes from the configured ones, every flag off.
    void resetMouseModes();

    // Name tables -------------------------------------------------------------

    static std::string measureToolName(int tool);
    static int measureToolFromName(const std::string& text, int fallback);
    static std::string showStateName(int state);
    static int showStateFromName(const std::string& text, int fallback);
    static std::string mouseModeName(int mode);
    static int mouseModeFromName(const std::string& text, int fallback);
    static std::string positionName(int position);
    static int positionFromName(const std::string& text, int fallback);
    static std::string dblClickActionName(int commandId);
    static int dblClickActionFromName(const std::string& text);
    static std::string dragFunctionName(int commandId);
    static int dragFunctionFromName(const std::string& text);

    // Accessors ---------------------------------------------------------------

    // The display profile of a series: the one it has, else a new one built
    // for it, prepared and attached (the series owns it) and, unless
    // keepOrder, the images ordered by it; null without a profile list or
    // when no profile is built.
    ProfileData* getSeriesProfile(SeriesInfo* series, bool keepOrder);
    // The layout part that orders a study's series: the PET-CT initial
    // layout for a study split into movies, else the layout of the profile
    // found for the study; null when there is none.
    ProfileLayout* getStudyLayout(const StudyInfo& study, bool movieSplit) const;
    // Gives every series of the study without a profile its profile.
    void applyStudyProfile(StudyInfo* study, bool keepOrder);
    // The study operation for every study of the patient, in order.
    void applyProfiles(PatientInfo* patient, bool keepOrder);

    struct MonitorGrid {
        std::int32_t gridColumns = 1;
        std::int32_t gridRows = 1;
        std::int32_t monitorSplit = 1;
        std::int32_t panelColumns = 1;
        std::int32_t panelRows = 1;
    };
    void getMonitorGrid(MonitorGrid& out) const;
    RECT getSubImageRect(int cx, int cy) const;
    std::string getMacroLabel(int index) const;
    bool hasMacroCommands(int index) const;
    int getSelAreaCount() const;
    // The size of [DISPMEASURE] INDEX brought into the five sizes.
    double getDispMeasureSize() const;
    void stepDispMeasureIndex(int step);
    void loadTinyMeasureTargets(IniFile* ini);
    bool isTinyMeasureDensity(const std::string& modality) const;
    bool isTinyMeasurePosition(const std::string& modality) const;
    void setRoundDigits(int digits);
    // The saved profile files of the work folder, sorted by name.
    void listIniFiles();
    std::string getIniFileName(int index) const;
    std::size_t getIniFileCount() const { return iniFileNames.size(); }

    // Members -----------------------------------------------------------------

    // Folders and addresses (site options).
    std::string reportUrl;
    std::string opacityFolder;
    std::string saveProfileFolder;
    std::string tempFolder;
    std::string attachPath;
    std::string attachDde = "open";
    std::string commentDicom = "DICOM";
    std::string commentJpeg;
    std::string commentThinSlice = "THINSLICE";
    std::string commentMovie = "MOVIE";
    std::string virtualDynamicText;
    std::string colorLutFolder;
    std::string zvmRoot;
    std::string zvmFatRoot;
    std::string zvmStartCall;
    POINT zvmPageSize{700, 1040};
    std::string segment;
    std::string searchModality;
    std::string terminalId;
    std::string hospitalCode;

    // Site switches.
    std::vector<std::uint16_t> removePrivateGroups;
    std::int32_t micronRound = 4;
    std::int32_t micronBeam = 2;
    std::int32_t dateStyle = 0;
    bool ageDay = true;
    bool ageWeek = false;
    bool ageMonth = true;
    bool ageYear = true;
    bool guestSaveAnt = false;
    bool fusionCache = false;
    bool openReaded = false;
    bool peekKeyRepeat = false;
    bool cratioSyncAntDb = false;
    std::string cratioPath;
    bool cratioUse = false;
    std::int32_t pressAlgorithmVersion = 0;
    std::array<COLORREF, 10> vorlaColors{};
    bool addStudyOnly = false;
    std::set<std::string> excludedSopClasses;
    // Option switches of the application object that no step of this program
    // sets (OPEN_READED, CRATIOSAVE_SYNC_ANTDB are read only with them).
    bool openReadedOption = false;
    bool cratioSyncOption = false;

    // Monitor and threads.
    POINT monitorRowCol{1, 1};
    bool monitorSetLocal = false;
    bool monitorFit = false;
    POINT monitorSize{0, 0};
    POINT monitorPixel{0, 0};
    bool useRealSize = true;
    double pixelsPerMm = 0;
    bool thumbInterpolate = false;
    bool glassInvalidateMain = false;
    std::int32_t threadCount = 1;
    std::int32_t mprThreadCount = 2;
    std::int32_t wakeupSleep = 0;
    std::int32_t wakeupSleepN = 100;
    std::int32_t threadPriority = -1;
    bool threadModeOff = false;  // kept negated: on when THREADMODE is false
    std::int32_t reconMaxSize = 0;
    bool referenceLineSync = false;
    std::array<bool, kLayoutRuleCount> customLayoutRules{};
    double firstEnhancementPhaseSec = 40.0;
    std::array<std::array<double, 3>, kJumpTargetCount> jumpDistances{};

    // Frames and reference lines: the default division of a stack ([OPTION]
    // DEFAULTDIVIDE, each coordinate at least 1) and [ZURUROZUVOREV]. The
    // viewer settings' load and save begin here.
    POINT defaultDivide{2, 2};
    COLORREF bgColor = makeColorRef(0, 0, 0);
    COLORREF invColor = makeColorRef(0, 0, 0);
    COLORREF chartistColor = makeColorRef(180, 180, 180);
    std::int32_t chartistWidth = 1;
    COLORREF focusFrameColor = makeColorRef(200, 200, 200);
    std::int32_t focusFrameWidth = 4;
    COLORREF focusRefLineColor = makeColorRef(200, 200, 200);
    std::int32_t focusRefLineWidth = 1;
    COLORREF limitRefLineColor = makeColorRef(100, 100, 100);
    std::int32_t limitRefLineWidth = 1;
    COLORREF selectFrameColor = makeColorRef(200, 200, 200);
    std::int32_t selectFrameWidth = 2;
    COLORREF selectRefLineColor = makeColorRef(200, 200, 200);
    std::int32_t selectRefLineWidth = 1;
    COLORREF selimitRefLineColor = makeColorRef(100, 100, 100);
    std::int32_t selimitRefLineWidth = 1;
    COLORREF fusionFrameColor = makeColorRef(200, 200, 200);
    COLORREF fusionRefLineColor = makeColorRef(200, 200, 200);
    std::int32_t fusionRefLineWidth = 1;
    bool drawFlagRect = false;
    COLORREF flagRectColor = makeColorRef(255, 255, 0);
    std::int32_t flagRectWidth = 1;
    std::int32_t drawMargin = 2;
    // The solid brushes of the two background colours, rebuilt with every
    // load (the save leaves them alone).
    struct SolidBrush {
        COLORREF color = 0;
        bool made = false;
        void rebuild(COLORREF c);
    };
    SolidBrush bgBrush;
    SolidBrush invBrush;
    void loadFrameSettings(SettingsIo& io);
    void saveFrameSettings(SettingsIo& io);

    // History list and patient information, overlay text, curves,
    // thumbnails, history palette, patient list and layout sizes -------------
    //
    // One stretch of the viewer settings, right after [ZURUROZUVOREV]:
    // [PATIENTINFO], [HISTORYLIST] with the colouring rules, [OVERLAY] with
    // the overlay item sections, the key-object fonts, [CURVE], [THUMBNAIL]
    // with its [OPTION] and [EXCLUSION_SOP_CLASS] keys, [HISTORYPALETTE],
    // [PATIENTLIST] and [LAYOUT]. The save writes them in the same place.
    void loadHistoryToLayoutSettings(SettingsIo& io);
    void saveHistoryToLayoutSettings(SettingsIo& io);
    // Its parts.
    void loadHistoryListSettings(SettingsIo& io);
    void saveHistoryListSettings(SettingsIo& io);
    void loadOverlayTextSettings(SettingsIo& io);
    void saveOverlayTextSettings(SettingsIo& io);
    void loadThumbnailSettings(SettingsIo& io);
    void saveThumbnailSettings(SettingsIo& io);
    void loadPaletteAndLayoutSettings(SettingsIo& io);
    void savePaletteAndLayoutSettings(SettingsIo& io);
    // [HISTORYLIST] HISTORY_POSITION and HISTORY_HEIGHT, read right after
    // [OPTION] DEFAULTDIVIDE and never written (the history settings page
    // writes them).
    void loadHistoryPlacement(SettingsIo& io);
    // The thumbnail keys of [OPTION] read after the display defaults
    // (THUMB_HIDE_TOOLTIP to HISTORY_POPUPTYPE); the thumbnail save writes
    // them.
    void loadThumbnailOptions(SettingsIo& io);
    // A localized default text by message number, else the fallback.
    std::string localizedText(int message, const char* fallback) const;

    // [HISTORYLIST] placement and [PATIENTINFO]: view mode 0 "normal",
    // 1 "name", 2 "large", 3 "flat", 4 "simple", 5 "age".
    bool historyBottom = false;
    std::int32_t historyHeight = 120;
    std::string patientInfoFont;
    std::int32_t patientInfoViewMode = 0;
    // [HISTORYLIST] fonts and colours; the five list colours also go to the
    // colouring rules. The mid colour (the channel-wise mean of the text and
    // background colours, rounded down) and the background brush are made
    // anew with every load.
    std::string historyListFont;
    COLORREF historyTextColor = makeColorRef(255, 255, 255);
    COLORREF historyTextSelColor = makeColorRef(0, 0, 0);
    COLORREF historyTextThisStudyColor = makeColorRef(255, 255, 255);
    COLORREF historyBgColor = makeColorRef(0, 0, 0);
    COLORREF historyBgSelColor = makeColorRef(255, 255, 255);
    COLORREF historyBgThisStudyColor = makeColorRef(0, 0, 0);
    COLORREF historyBgOddColor = makeColorRef(48, 48, 48);
    COLORREF historyMidColor = makeColorRef(127, 127, 127);
    bool historyUseColorThisStudy = false;
    bool historyAllSelect = false;
    bool useHistoryColor = false;
    SolidBrush historyBgBrush;

    // [OVERLAY]: text colours, the colours of older and newer studies (the
    // earlier TODAY keys serve both when the newer keys are missing), the
    // drawing style (0 "color", 1 "invert", 2 "shadow"), the overlay states
    // 0 to 5 the overlay-switch command visits; the prefixes, suffixes and
    // decimal places of the overlay items ([OVERLAY_PREFIX], [OVERLAY_SUFFIX],
    // [OVERLAY_BEAM]).
    static constexpr int kOverlayStateCount = 6;
    COLORREF overlayColor = makeColorRef(210, 210, 210);
    COLORREF overlayDentColor = makeColorRef(100, 255, 100);
    COLORREF overlayAnonymizedColor = makeColorRef(100, 100, 100);
    bool useOtherStudyBracket = false;
    COLORREF otherStudyBracketColor = makeColorRef(200, 200, 200);
    bool useOlderColor = false;
    COLORREF olderColor = makeColorRef(255, 255, 255);
    bool useNewerColor = false;
    COLORREF newerColor = makeColorRef(255, 255, 255);
    std::int32_t overlayDrawType = 0;
    std::array<bool, kOverlayStateCount> overlaySwitchStates{false, true, true, true, true, true};
    OverlayItemTexts overlayPrefixes;
    OverlayItemTexts overlaySuffixes;
    OverlayItemInts overlayBeams{};

    // [CURVE]: the curve display's size, axis and current colours and the
    // colours of curve lines 1 to 5.
    static constexpr int kCurveLineCount = 5;
    std::int32_t curveWidth = 60;
    std::int32_t curveHeight = 15;
    COLORREF curveAxisColor = makeColorRef(255, 255, 255);
    COLORREF curveCurrentColor = makeColorRef(255, 0, 0);
    std::array<COLORREF, kCurveLineCount> curveLineColors{makeColorRef(255, 255, 255), makeColorRef(0, 0, 255),
                                                          makeColorRef(0, 255, 0), makeColorRef(0, 255, 255),
                                                          makeColorRef(255, 255, 0)};

    // [THUMBNAIL] (the font text is thumbnailFontText): drawing style as the
    // overlay's, the items of the thumbnail text, movie icons, rows, the
    // disposition on the monitor (the ratio as a fraction), the double-click
    // action (0 "add" to 11 "allReplace"); the annotation-user filter ("ALL"
    // or "MINE"), the wheel functions over thumbnails, the tooltip switch
    // (on when THUMB_HIDE_TOOLTIP is false), the protocol filter and the
    // hidden protocol names, the history pop-up type (0 "normal", 1 "2click").
    struct ThumbnailOverlay {
        bool number = true;
        bool count = true;
        bool modality = true;
        bool bodyPart = true;
        bool protocol = true;
        bool thickness = true;
        bool seriesDescription = false;
        bool readed = false;
        bool seriesTime = false;
        bool multiFrame = false;
        bool annotationMark = false;
    };
    COLORREF thumbnailColor = makeColorRef(210, 210, 210);
    COLORREF thumbnailAttachColor = makeColorRef(210, 210, 210);
    std::int32_t thumbnailDrawType = 0;
    ThumbnailOverlay thumbnailOverlay;
    bool thumbMovieIcon = true;
    bool thumbSeriesMovieIcon = false;
    bool thumbPopupMovieMenu = true;
    bool thumbDrawActiveSeries = false;
    bool everShowActiveThumbnail = false;
    std::int32_t thumbnailRows = 1;
    bool thumbUseDisposition = false;
    double thumbDispositionMoniRatio = 0.5;
    bool thumbDispositionUseStackLimit = false;
    std::int32_t thumbDispositionStackCol = 10;
    std::int32_t thumbDispositionStackRow = 10;
    std::int32_t thumbDblClick = 0;
    std::string thumbnailAntUser = "ALL";
    std::int32_t thumbMouseWheelFunction = 0;
    std::int32_t thumbShiftMouseWheelFunction = 1;
    bool exclusionSopClass = false;
    bool thumbTooltip = true;
    bool thumbProtocolFilter = false;
    std::vector<std::string> hiddenProtocols;
    bool thumbUseStudyThumbnail = true;
    std::int32_t historyPopupType = 0;

    // [HISTORYPALETTE] (the ratio as a fraction) and [PATIENTLIST].
    std::int32_t historyPaletteListHeight = 120;
    std::int32_t calenderThumbSize = 60;
    bool showCalenderThumb = true;
    bool paletteUseDisposition = false;
    double paletteDispositionMoniRatio = 0.5;
    bool paletteDispositionUseStackLimit = false;
    std::int32_t paletteDispositionStackCol = 10;
    std::int32_t paletteDispositionStackRow = 10;
    COLORREF patientListTextColor = makeColorRef(0, 0, 0);
    COLORREF patientListTextSelColor = makeColorRef(255, 255, 255);
    COLORREF patientListBgColor = makeColorRef(255, 255, 255);
    COLORREF patientListBgSelColor = makeColorRef(10, 36, 106);
    COLORREF patientListBgOddColor = makeColorRef(230, 230, 230);

    // [LAYOUT]: bar and area sizes, the largest stack and tile divisions,
    // the division panel (no value is brought into a range).
    std::int32_t pagingBarWidth = 150;
    std::int32_t fusionBarWidth = 110;
    std::int32_t thumbHeight = 120;
    std::int32_t wwwlAreaWidth = 50;
    std::int32_t maxStackCol = 10;
    std::int32_t maxStackRow = 10;
    std::int32_t maxTileCol = 10;
    std::int32_t maxTileRow = 10;
    std::int32_t divPanelSize = 200;
    std::int32_t divPanelMarginTop = 2;
    std::int32_t divPanelMarginLeft = 2;
    std::int32_t divPanelMarginBottom = 3;
    std::int32_t divPanelMarginRight = 3;

    // Layout grid.
    std::int32_t monitorSplit = 1;
    std::int32_t panelColumns = 1;
    std::int32_t panelRows = 1;
    bool layoutSingleMonitor = false;
    bool layoutJoinMonitor = false;

    // Mouse modes: left, right, both, centre, centre and right.
    enum Buttons { kLeft, kRight, kBoth, kCentre, kCentreRight, kButtonCount };
    std::array<std::int32_t, kButtonCount> configuredDrag{0, 6, 0, 23, 0};
    std::array<std::int32_t, kButtonCount> currentDrag{0, 6, 0, 23, 0};
    std::array<std::int32_t, kButtonCount> subWindowDrag{};
    std::array<bool, kMouseModeCount> modeFlags{};
    bool anyModeOn = false;
    bool bothClickSelect = false;
    bool showAnnotation = false;
    bool showShutter = false;
    bool showPerfusionRoi = false;

    // Accessor inputs (filled by the sections of later settings).
    std::int32_t sendImageSubWindow = 0;
    RECT subImageRect{};
    std::int32_t selAreaMode = 0;
    std::int32_t dispMeasureIndex = 0;
    std::array<double, 5> dispMeasureSizes{};

    // Input options of [OPTION]: the drag threshold of the mouse tools in
    // pixels (DRAGMARGIN), the screening study keys (KENSINMODE) and one
    // drawing tool for annotation, marking and measure (ANTTOOL_INTEGRATION).
    std::int32_t dragMargin = 10;
    bool kensinMode = false;
    bool antToolIntegration = false;

    // Paging directions ([PAGING] HtoF, LtoR, PtoA): the image order of the
    // display profiles.
    bool pagingHtoF = true;
    bool pagingLtoR = true;
    bool pagingPtoA = true;

    // Overlay texts.
    std::string overlayFontText;
    // [THUMBNAIL] FONT as the thumbnail settings hold it (empty: the
    // localized default).
    std::string thumbnailFontText;
    // The display fonts, made anew by createOverlayFont: the thumbnail font
    // from its text, the overlay font from [OVERLAY] FONT.
    std::unique_ptr<QFont> thumbnailFont;
    std::unique_ptr<QFont> overlayFont;
    // Re-creates the thumbnail and overlay fonts, has the overlay font list
    // load itself and reads the overlay scales; the viewer settings load and
    // the overlay, patient-list and thumbnail settings pages call it.
    void createOverlayFont();
    std::int32_t overlayScaleHorz = 40;
    std::int32_t overlayScaleVert = 40;

    // Tiny measure.
    struct TinyMeasureTarget {
        bool density = true;
        bool position = false;
    };
    std::map<std::string, TinyMeasureTarget> tinyMeasureTargets;
    bool tinyMeasureDensity = true;
    bool tinyMeasurePosition = false;
    std::int32_t roundDigits = 0;
    std::int32_t roundFactor = 1;

    // Owned objects of the start-up load (made on first load, kept across
    // reloads).
    std::unique_ptr<ExternalProgramList> externalPrograms;
    std::unique_ptr<LUTDataList> colorMaps;
    std::unique_ptr<OpacityList> opacityCurves;
    // The sub-series rules of the common settings' profile list.
    std::unique_ptr<SystemProfile> systemProfile;
    std::unique_ptr<LayoutPresetCtrl> layoutPresets;
    std::unique_ptr<ClipInfoState> clipState;
    // The display profiles (the owner loads them).
    std::unique_ptr<ProfileList> profiles;

    // The series-matching settings and keyword groups of the common settings
    // (with the body-part groups of the study records), read at the end of
    // the start-up load.
    SeriesMatchingParam seriesMatching;
    KeywordGroup keywordGroups;
    void readSeriesMatching(const IniFile* common);

    // Localized default texts by message number.
    std::map<int, std::string> localizedDefaults;

    // Owned tables of higher libraries ----------------------------------------

    // The table; null when it was never made (no factory registered, or not
    // yet at its place of the load sequence).
    ConfTable* getOwnedTable(ConfTableId id) const;
    // The table as its class; null when absent or of another class.
    template <class T>
    T* getOwnedTable(ConfTableId id) const
    {
        return dynamic_cast<T*>(getOwnedTable(id));
    }
    // Makes the table when missing (through its registered factory) and has
    // it load itself from the viewer ini; the table, or null without one.
    ConfTable* loadOwnedTable(ConfTableId id);
    // Makes the table when missing without loading it; the table or null.
    ConfTable* makeOwnedTable(ConfTableId id);
    // Has the table write itself into the viewer ini; false when there is
    // no table or no viewer ini.
    bool saveOwnedTable(ConfTableId id);
    // Releases the table (the destructor's order goes through it).
    void releaseOwnedTable(ConfTableId id);

    // Owned settings objects of the viewer settings ------------------------------

    static constexpr int kMeasureFormatCount = 4;
    // The sections of the four measurement result formats: A and B of the
    // annotations, C and D of the perfusion-analysis ROIs.
    static const char* measureFormatSection(int index);
    // Makes and loads the objects the viewer settings own, in their order
    // (the report settings, the pop-up menus, the key map and gestures, the
    // measurement result formats, the fat-history graphs).
    void loadOwnedObjects(SettingsIo& io);
    void saveOwnedObjects(SettingsIo& io);

    // The ten pop-up menus by kind, made on the first load and kept.
    std::array<std::unique_ptr<UserPopup>, 10> userPopups;
    // Made anew with every load.
    std::array<std::unique_ptr<MeasureResultCtrl>, kMeasureFormatCount> measureFormats;
    std::unique_ptr<ReportConfig> reportConfig;
    std::unique_ptr<OptionFatGraphData> fatGraph;
    std::unique_ptr<OptionFatGraphDataPrint> fatGraphPrint;

    // Owned study pool and colour conditions ---------------------------------
    // The study marks, made on first use and read again by loadStudyPool
    // (the viewer settings load and the overlay settings page call it).
    std::unique_ptr<class StudyPool> studyPool;
    void loadStudyPool();
    // The history list's colouring rules ([HISTORYCOLOR:1] to :12), made anew
    // with every load; saved when there is one.
    std::unique_ptr<class StudyColorConditionList> studyColorConditions;
    void loadStudyColorConditions(SettingsIo& io);
    void saveStudyColorConditions(SettingsIo& io);
    // The key-object fonts ([KEYOBJECT] CONCEPTCODE_FONT, PERSONSNAME_FONT,
    // DESCRIPTION_FONT) and the presentation-state font ([GSPS] FONT), made
    // anew with every load and never saved.
    std::unique_ptr<QFont> keyObjectConceptCodeFont;
    std::unique_ptr<QFont> keyObjectPersonsNameFont;
    std::unique_ptr<QFont> keyObjectDescriptionFont;
    std::unique_ptr<QFont> gspsFont;
    void loadKeyObjectFonts(SettingsIo& io);

    // Viewer options: selection and drag defaults, pane controls, history
    // and series menus, study opening, tool bar and mouse buttons, paging,
    // mouse windowing and zoom ---------------------------------------------------
    // (DRAGMARGIN, KENSINMODE, ANTTOOL_INTEGRATION, BOTHCLICK_SELECT, the
    // DEFAULT_*DRAG modes and [PAGING] HtoF, LtoR, PtoA fill the members
    // above; the layout presets are the owned list above.)

    // Selection, dragging and display defaults of [OPTION].
    bool multiSelModeRelease = false;
    bool focusChangeReleaseAnt = false;
    bool focusChangeReleaseArea = false;
    bool stackCopySelect = true;
    bool isorateMouseOff = true;     // kept negated: on when ISORATE:MOUSE is false
    bool isorateKeyboardOff = true;  // kept negated: on when ISORATE:KEYBOARD is false
    bool onMousePaging = false;
    bool extraCursor = false;
    bool extraShiftKey = false;
    // The drag-and-drop output of a plain and of a Shift left drag: 0 and 1
    // in one order or the other after a load.
    std::int32_t dndOutputLeftDrag = 0;
    std::int32_t dndOutputShiftLeftDrag = 1;
    bool noSavePos = false;
    bool clearLeftDrag = false;
    // The show state of each layer when the shown study is cleared
    // (0 nochange, 1 show, 2 hide, 3 show_def).
    enum ShowLayers {
        kShowAnnotation, kShowReferenceLine, kShowOverlay, kShowDicomOverlay, kShowShutter,
        kShowKeyImageNote, kShowCurve, kShowHistogram, kShowLayerCount
    };
    std::array<std::int32_t, kShowLayerCount> showLayerDefaults{};
    void loadSelectionSettings(SettingsIo& io);
    void saveSelectionSettings(SettingsIo& io);

    // Pane controls and stacking: the control sizes (0 none, 1 small,
    // 2 large, 3 extra), the scroll bar (0 none, 1 left, 2 right) and the
    // clear timing (0 any, 1 sel, 2 add).
    std::int32_t gripSize = 1;
    std::int32_t stereoSize = 1;
    std::int32_t moveSize = 1;
    std::int32_t zoomControlSize = 0;
    std::int32_t scrollBarPlace = 1;
    std::int32_t scrollBarMargin = 10;
    bool hideScrollBar = false;
    std::int32_t stackCenterX = 50;
    std::int32_t stackCenterY = 50;
    bool refLineDrag = false;
    std::int32_t refLineDragMargin = 5;
    bool selAreaCenterCross = false;
    bool fillStackBeep = false;
    bool removeOnAutoDivide = false;
    bool dropMultiSelectRelease = true;
    bool dontStackExistSeries = false;
    bool keepZoomAndPos = false;
    bool syncImagePosition = false;
    std::int32_t clearTiming = 2;
    bool seriesShowNoClear = false;
    bool allFileStudyStack = false;
    bool notMoveFocusWhenRemovingStack = false;
    void loadPaneSettings(SettingsIo& io);
    void savePaneSettings(SettingsIo& io);

    // History replacement (0 none, 1 true, 2 false), list extension and the
    // series menus of [STUDY_SERIES_LISTMENU].
    std::int32_t historyDefaultReplace = 2;
    bool historyUpdateNewerSel = false;
    bool useHistoryDivide = false;
    POINT historyDivide{2, 2};
    bool modalityListAllSel = false;
    bool extendHistoryList = false;
    bool extendHistoryListOnMouse = true;
    bool extendSeriesList = false;
    bool extendSeriesListOnMouse = true;
    bool extendPatientWnd = false;
    bool filterBodyPartGroup = false;
    bool filterBodyPartGroupApplied = false;
    bool getFinalReport = false;
    bool useStudyList = false;
    bool studyDateNotJapan = false;
    bool fixPitchFontMenuUse = false;
    std::string seriesMenuFixPitchFont;
    bool seriesDrawSameLocation = false;
    bool stackGrepMenuDelMode = false;
    std::string seriesMenuShowItems;
    void loadHistoryMenuSettings(SettingsIo& io);
    void saveHistoryMenuSettings(SettingsIo& io);

    // Study opening and display: the report opening (0 none, 1 every,
    // 2 has) and the opening of a single presentation state (0 stack,
    // 1 focus, 2 sub, 3 subAdd).
    bool everLoadThinSlice = false;
    bool openStudyWindow = false;
    std::int32_t openReport = 0;
    bool resetMonitorSplit = false;
    std::int32_t defaultMonitorSplit = 1;
    std::int32_t prOpenType = 0;
    POINT paletteImageSize{300, 300};
    bool prsImage = true;
    bool stereoOffsetSync = false;
    bool useMiniBrowser = false;
    bool diffSeriesRecon = false;
    bool layoutChangeMprClose = true;
    bool savePatientNameTitle = false;
    bool checkPresentationPassword = true;
    bool slidingStartCenter = false;
    bool slidingCenterDisp = true;
    bool reconFusionScaleSync = true;
    bool gammaParameterInverse = false;
    void loadStudyOpenSettings(SettingsIo& io);
    void saveStudyOpenSettings(SettingsIo& io);

    // Tool bar (size 0 small, 1 large, 2 extra), mouse-button commands and
    // series list (division 0 nochange, 1 fixsize, 2 fixcount).
    static constexpr int kToolBarLabelCount = 3;
    std::int32_t toolBarSize = 0;
    std::array<std::string, kToolBarLabelCount> toolBarLabels;
    std::int32_t readingHistoryCount = 20;
    bool readingHistorySimple = false;
    std::int32_t leftButtonCommand = 34271;
    std::int32_t rightButtonCommand = 0;
    std::int32_t seriesListDivMode = 0;
    // SERIES_RELAYOUT and SERIES_CLOSE: the value in force until the next
    // load, and the value the settings dialog edits and the save writes.
    bool seriesRelayout = false;
    bool seriesRelayoutToSave = false;
    bool seriesListPastStudy = false;
    bool copyStackToHideSeriesList = false;
    bool sameSliceSyncSameStudyOnly = true;
    bool printBeginToClear = false;
    bool seriesClose = false;
    bool seriesCloseToSave = false;
    bool oneStackToActive = false;
    bool studyStackSortNone = false;
    bool showAccordionAsc = false;
    void loadToolBarSettings(SettingsIo& io);
    void saveToolBarSettings(SettingsIo& io);

    // [PAGING]: the stack paging of Shift and the wheel (0 off, 1 true,
    // 2 line, 3 page, 4 moveto).
    bool pagingLoop = false;
    std::int32_t fastPaging = 10;
    bool pagingAccel = false;
    bool ctrlPagingSlab = true;
    bool ctrlPagingFusionSync = false;
    std::int32_t accelTimer = 500;
    std::int32_t pagingLimit = 0;
    bool rangeOutControl = false;
    bool pagePaging = false;
    bool pagePagingLimit = false;
    bool pagePagingSameSliceSync = false;
    bool pagePagingSameSliceSyncTopPos = false;
    std::int32_t studyLoopSingleFrameTime = 1000;  // read, never written
    bool pagePagingSameSliceSyncSize = false;
    bool pagePagingSameSliceSyncPos = false;
    bool pagePagingSameSliceSyncToStackSeries = true;
    std::int32_t stackPagingMode = 0;
    bool hideFrameMove = false;
    bool seriesJumpCur = false;
    bool seriesJumpOnlyActiveStack = true;
    bool seriesJumpSeamless = true;
    void loadPagingSettings(SettingsIo& io);
    void savePagingSettings(SettingsIo& io);

    // [MOUSEWWWL] and [ZOOM] (temporary zoom 0 def, 1 simple, 2 sync); the
    // layout preset list loads and saves itself right after them.
    std::int32_t wwwlUpdateRange = 0;
    bool wlInvert = false;
    bool wwInvert = false;
    std::int32_t zoomCoefficient = 5;
    std::int32_t toolBarZoomSpeed = 10;  // no range: a user of it treats 0 and less as no repeat
    bool zoomInvert = false;
    bool zoomHorizon = false;
    bool pointZoom = false;
    std::int32_t tempZoomMode = 0;
    void loadZoomSettings(SettingsIo& io);
    void saveZoomSettings(SettingsIo& io);

    // The whole group in its order (the loader and the save call these).
    void loadViewerOptions(SettingsIo& io);
    void saveViewerOptions(SettingsIo& io);

protected:
    // A new empty viewer ini (tests give one whose writes fail).
    virtual std::unique_ptr<IniFileManager> makeIni() const;

private:
    SettingsIo makeIo(IniFile* viewer) const;
    bool obtainViewerIni();
    void openLocalViewerIni();
    void mergeSharedSettings();
    void readClientUserIni();
    bool storeFile(IniFile& ini, const std::string& path);

    ConfHost* confHost = nullptr;
    std::unique_ptr<ConfHost> appHost;
    std::unique_ptr<IniFile> viewerIni;
    std::unique_ptr<IniFile> clientUserIni;
    std::vector<std::string> iniFileNames;
    std::array<std::unique_ptr<ConfTable>, kConfTableCount> ownedTables;

public:
    // Tool shapes and display switches of [STATE], registration parameters,
    // display-profile list and scene labels, biplane and cardiac options,
    // added storage, focus-stack options and reading-state file names,
    // presentation-state, report and ECG display -------------------------------
    //
    // The last stretch of the viewer settings' sections. The load reads
    // [STATE] (tool shapes, side panels, slide layout, pane switches),
    // [REGISTRATION], the display profiles with [MPR] PID_OVERLAY, [SCENE],
    // [STACK_SIMILAR_SERIES], then [BIPLANE], [CARDIO_ANALYSIS],
    // [ADDSTORAGE_INFO], [BSDS] and [OPTION] and last [GSPS], [SR], [ECG].
    // The save writes [STATE], [BIPLANE], [SCENE], [STACK_SIMILAR_SERIES],
    // [ADDSTORAGE_INFO], [BSDS] and [OPTION], then [GSPS], [ECG], [SR].
    void loadStateToReportSettings(SettingsIo& io);
    void saveStateToReportSettings(SettingsIo& io);
    void loadStateDisplaySettings(SettingsIo& io);
    void saveStateDisplaySettings(SettingsIo& io);
    void loadRegistrationSettings(SettingsIo& io);
    void loadSceneSettings(SettingsIo& io);
    void saveSceneSettings(SettingsIo& io);
    void loadBiplaneSettings(SettingsIo& io);
    void saveBiplaneSettings(SettingsIo& io);
    void loadStorageAndReadingSettings(SettingsIo& io);
    void saveStorageAndReadingSettings(SettingsIo& io);
    void loadReportDisplaySettings(SettingsIo& io);
    void saveReportDisplaySettings(SettingsIo& io);
    // Whether the common settings enable [GSPS] ([OPTION] ENABLE_GSPS_SETTING).
    static bool gspsSettingsEnabled(const SettingsIo& io);

    // Switches of the application object the loader asks: the beta mode
    // ([MODE] MERIDAL_BETA of the start-up ini, default true, read at each
    // load), the stereo display and the catheter examination (never set in
    // this program) and whether the program runs standalone.
    bool betaMode = true;
    bool appStereoDisplay = false;
    bool appCatheterExam = false;
    bool appStandalone = true;
    // The application's per-user annotation switch and the server's
    // USERLOGIN option: both off in this program (tests set them); the
    // thumbnails' annotation-user filter is read only with both on, their
    // annotation mark only with the first.
    bool appAntUserManagement = false;
    bool serverUserLogin = false;

    // [STATE] tool shapes: histogram 0 rect, 1 circle, 2 free, 3 polygon;
    // selection areas in selAreaMode (0 single, 1 doubleV, 2 fource);
    // shutter 0 rect, 1 circle, 2 polygon with its drawing tool 51 rectangle,
    // 52 polygon, 53 circle; auto paging at the end 0 stop, 1 loop, 2 turn;
    // slide layout 0 none, 1 square, 2 sd, 3 hd, 4 35 mm.
    bool histogramCircle = false;
    std::int32_t histogramShape = 0;
    std::int32_t shutterShape = 0;
    std::int32_t shutterTool = 51;
    std::int32_t autoPagingLoopMode = 1;
    bool showHistoryPanel = true;
    bool showThumbnailPanel = false;
    bool showAccordionPanel = false;
    bool showWwwlArea = false;
    std::int32_t slideLayout = 0;
    // [STATE] pane switches (SHOW_ANNOTATION, SHOW_SHUTTER and
    // SHOW_PERFUSION_ANALYSIS_ROITATION fill the members of the mouse modes);
    // DICOM overlays 0 hide, 1 graphics, 2 roi, 3 shown.
    bool showOverlay = true;
    bool usePrintOverlay = false;
    std::int32_t overlayIndex = 0;
    bool overlaySpecific = false;
    bool overlayAllPanel = false;
    bool overlayDent = true;
    bool showKeyImageNote = true;
    bool showCurve = true;
    bool showReferenceLine = true;
    bool referenceLineCurrent = true;
    bool referenceLineSelect = true;
    bool referenceLineLimit = true;
    bool referenceLineAll = false;
    bool referenceLineRect = false;
    bool showGspsAnnotation = true;
    bool showSrAnnotation = true;
    bool showHistogram = false;
    std::int32_t showDicomOverlay = 3;
    bool stereoDisplay = false;
    std::int32_t anonymousDisplay = 0;
    std::int32_t anonymousRunTime = 0;  // not a setting

    // [REGISTRATION]: the record whose address the registration controller
    // hands to the registration library (not saved). Its layout crosses into
    // that library: little-endian, the offsets fixed in the loader's source.
    struct RegistrationParams {
        std::int32_t softSimilarity = 2;
        std::int32_t softPyramidLevels = 5;
        std::int32_t softMaxPyramidLevel = 5;
        std::int32_t softMaxIterations = 5;
        std::int32_t softSimilaritySubSampling = 2;
        std::int32_t softVolumeSubSampling = 2;
        std::int32_t rigidSimilarity = 2;
        std::int32_t rigidPyramidLevels = 3;
        std::int32_t rigidMaxPyramidLevel = 3;
        std::int32_t rigidMaxIterations = 500;
        std::int32_t rigidSimilaritySubSampling = 2;
        std::int32_t rigidVolumeSubSampling = 2;
        std::int32_t searchSteps = 3;
        float gridSpacing = 180.0f;
        float gridParameter = 0.1f;  // no key of its own: keeps its default
        std::int8_t transformType = 3;
        std::uint8_t reserved[3] = {0, 0, 0};
        std::int32_t rigidQuality = 0;
        std::int32_t softQuality = 1;
        std::string outputPath;
    };
    RegistrationParams registration;

    // [SCENE] LABELMASTER split at "<BR>", [STACK_SIMILAR_SERIES].
    std::vector<std::string> sceneLabels;
    std::int32_t similarSeriesResultFactor = 0;

    // [BIPLANE] and [CARDIO_ANALYSIS] (the cardiac keys are never written).
    bool useBiplane = false;
    bool keepBiplaneState = false;
    bool cardioCoronaryAndLv = false;
    bool cardioRv = false;
    bool cardioBiplane = false;
    bool cardioStenosisCalc = false;
    bool cardioAutoCall = true;
    bool cardioOutputResize = false;
    std::int32_t cardioOutputWidth = 0;
    std::int32_t cardioOutputHeight = 0;

    // [ADDSTORAGE_INFO]: intervals in seconds.
    bool addStorageUse = false;
    bool addStorageUseRequest = true;
    std::int32_t addStorageInterval = 60;
    bool addStorageUseLabel = true;
    std::int32_t addStorageLabelSize = 2;
    bool addStorageAutoUpdate = true;
    bool addStorageUseBorder = true;
    COLORREF addStorageColor = makeColorRef(255, 255, 0);
    COLORREF addStorageAcquiredColor = makeColorRef(64, 255, 0);
    bool addStorageLabelAutoHide = false;
    std::int32_t addStorageLabelAutoHideTime = 5;

    // [BSDS] and the focus-stack switches of [OPTION]; the name patterns of
    // the reading-state files by kind: 0 .prs, 1 .pr1, 2 and 3 pasted to TF.
    bool useProfileSort = false;
    bool pressFocusStackOnly = false;
    bool reconFocusStackOnly = false;
    bool rotationFocusStackOnly = false;
    bool colorLutFocusStackOnly = false;
    bool filterFocusStackOnly = false;
    std::array<std::string, 4> readingStateNamePatterns{
        "SAVEDATE USER PNAME", "SAVEDATE USER PNAME STUDYDATE SERIESNO MODALITY BODYPARTS", "SAVEDATE PNAME",
        "STUDYDATE SERIESNO MODALITY BODYPARTS"};

    // [GSPS] (used only when the common settings enable it), [SR] with the
    // drawing colour derived at load, [ECG].
    bool gspsAuto = false;
    bool gspsUseColor = false;
    COLORREF gspsColor = makeColorRef(0, 0, 0);
    bool gspsAntStack = false;
    bool gspsAntDefaultShow = false;
    bool gspsAntActive = false;
    bool srAuto = false;
    bool srUseColor = false;
    COLORREF srColor = makeColorRef(255, 255, 255);
    COLORREF srDrawColor = makeColorRef(255, 255, 255);
    bool srAntStack = false;
    bool srAntDefaultShow = true;
    bool srAntActive = true;
    std::vector<std::string> srGraphicTypes;
    bool imageWindowsFlag = false;  // a run-time flag of the image windows, cleared by a load
    std::int32_t ecgGrid = 1;
    std::int32_t ecgColor = 0;
    std::int32_t ecgCaliper = 0;
    bool ecgAntShow = true;
    COLORREF ecgAntColor = makeColorRef(0, 255, 0);
    std::int32_t ecgAntWidth = 2;
    std::int32_t ecgAntFontSize = 160;

public:
    // Pop-up menus, key map and macros, preset lists, image output, magnifier
    // and sub-window mouse, annotation and measurement settings -------------
    //
    // One stretch of the viewer settings, read after the layout presets and
    // before the tiny-measure settings: [MAINMENU] and [POPUP], [KEYMAP],
    // [GESTURE] and [MACRO], the preset lists, [SENDIMAGE], [CLIPIMAGE],
    // [DNDOUTPUTIMAGE], [GLASSWND], [WRAPWND], [SUBWINDOW], then [ANNOTATION]
    // with the measurement sections read at their places inside it.
    void loadMenuToMeasureSettings(SettingsIo& io);
    void saveMenuToMeasureSettings(SettingsIo& io);
    // The MPR slab, computed-DWI and display-place presets; the save writes
    // them between [MPR] DBCLICK_ONLY and SAVEIMAGEFIX.
    void saveVolumePresetLists(SettingsIo& io);
    // The MTV presets; the save writes them after [ORIENTATION_CUBE]
    // POSITIONERANGLES_COLOR.
    void saveMtvPresets(SettingsIo& io);

    std::string mainMenuType;
    bool popupShortcutKey = false;
    bool popupUseAntTool = false;
    bool popupUseAntUserSelect = true;
    bool popupUseAntSave = false;

    struct MacroEntry {
        std::string label;
        std::vector<int> commands;
    };
    std::array<MacroEntry, kMacroCount> macros;

    struct MprSlabPreset {
        std::int32_t type = 0;  // 0 to 3
        double slab = 0;
    };
    struct CdwiPreset {
        std::int32_t bValue = 0;
        double threshold = 0.4;
        double windowWidth = 1.0;
        double windowLevel = 1.0;
        std::string name;
    };
    struct DisplayPlacePreset {
        std::int32_t ratioX = 1;
        std::int32_t ratioY = 1;
        std::string name;
    };
    // Zoom types: 0 "mag", 1 "fit", 2 "real", 3 "width", 4 "height", 5 "in".
    struct UserZoomPreset {
        std::string title;
        std::int32_t type = 0;
        std::int32_t rate = 100;
    };
    std::array<MprSlabPreset, 10> mprSlabPresets{};
    std::array<CdwiPreset, 6> cdwiPresets{};
    std::array<DisplayPlacePreset, 5> displayPlacePresets{};
    std::array<UserZoomPreset, 3> userZoomPresets{};

    // [SENDIMAGE]; the placement of the sub-window picture is
    // sendImageSubWindow (0 "none", 1 "together", 2 "lefttop", 3 "righttop",
    // 4 "leftbottom", 5 "rightbottom") and its rectangle subImageRect.
    POINT sendImageSize{512, 512};
    POINT sendImageSizePrs{512, 512};
    std::int32_t sendImageQuality = 80;
    bool sendImageOverlay = false;
    std::int32_t sendImageOverlayFontSize = -1;
    bool sendImageOverlaySpecific = false;
    bool sendImageAnnotation = true;
    bool sendImagePerfusionRoi = true;
    bool sendImageRefLine = true;
    std::int32_t sendImageRefLineWidth = 1;
    bool sendImageOnFlag = false;
    bool sendImageWarnPreStudy = false;
    bool sendImageWarnSameImage = false;
    bool sendImageResetTool = false;
    bool sendImageSelectArea = false;
    bool sendImageCentralFix = false;
    bool drawSendImageArea = false;
    std::int32_t sendImageLimit = 30;  // from the start-up ini
    std::int32_t sendImageCount = 30;
    bool sendImageStartFirst = true;
    bool isolateKeyboardSendImage = true;
    bool sendImageBgWhite = false;
    // [CLIPIMAGE]; size type 0 "none", 1 "original", 2 "set".
    std::int32_t clipSizeType = 0;
    POINT clipSize{512, 512};
    bool clipOverlay = false;
    std::int32_t clipOverlayFontSize = -1;
    bool clipOverlaySpecific = false;
    bool clipAnnotation = true;
    bool clipPerfusionRoi = true;
    bool clipRefLine = true;
    std::int32_t clipRefLineWidth = 1;
    // [DNDOUTPUTIMAGE]
    POINT dndSize{512, 512};
    std::int32_t dndQuality = 80;
    bool dndOverlay = false;
    std::int32_t dndOverlayFontSize = -1;
    bool dndOverlaySpecific = false;
    bool dndAnnotation = true;
    bool dndCentralFix = false;

    // [GLASSWND] and [WRAPWND]: shape 0 "rect", 1 "circle"; centre mark 0
    // "none", 1 "mark", 2 "density".
    std::int32_t glassRate = 300;
    bool glassInterpolate = false;
    bool glassShowRate = false;
    bool glassShowAnt = true;
    std::int32_t glassShape = 1;
    std::int32_t glassNormalSize = 200;
    std::int32_t glassLargeSize = 400;
    std::int32_t glassCenterType = 1;
    std::int32_t wrapShape = 1;
    std::int32_t wrapNormalSize = 200;
    std::int32_t wrapLargeSize = 400;
    std::int32_t wrapCenterType = 1;
    // [SUBWINDOW]: the drags are subWindowDrag (by button); the double-click
    // commands plain, with Shift, Ctrl and Alt (0 none).
    std::array<std::int32_t, 4> subWindowDblClick{32779, 0, 0, 0};
    bool differentPatientsSubWindowSeriesOnly = false;

    // [ANNOTATION]: entry behaviour.
    bool antPrevStateLoad = false;
    bool antImeControl = false;
    bool antOnFlag = false;
    bool antAutoNumber = false;
    bool antNumberOfStack = false;
    bool antArrowText = true;
    bool antEnterFinish = false;
    std::int32_t quickArrowLength = 20;
    bool antInitialNoSelect = false;
    bool antNoZoomWidth = false;
    bool antWarnUnsavedData = false;
    // Cardio-thoracic ratio variant 0 to 3; the result formats are
    // measureFormats.
    std::int32_t cratioType = 0;
    bool everyCopyResult = false;
    // Colour, width and font-size choices of the annotations.
    std::array<COLORREF, 13> antColors{};
    bool antColorCycle = false;
    std::array<std::int32_t, 6> antWidths{1, 2, 4, 6, 8, 10};
    std::array<std::int32_t, 16> antFontSizes{};
    // Precise circle ROI: 0 diameter, 1 area; five preset values.
    std::int32_t preciseCircleDispType = 0;
    std::array<double, 5> preciseCirclePresets{10, 20, 30, 40, 50};
    struct MtvPreset {
        double value = 0;
        std::int32_t type = 0;
    };
    std::array<MtvPreset, 15> mtvPresets{};
    // Cursors and grip handles: type 0 "normal", 1 "rect", 2 "circle", 3
    // "cross"; size in pixels (4, 6 or 12).
    bool noAntCursor = false;
    bool plusAntCursor = false;
    std::int32_t trackerType = 0;
    std::int32_t trackerSize = 4;
    // [AUTOAREA]: cluster size, histogram bias, expansion, contraction, crop.
    std::array<std::int32_t, 5> autoAreaParams{20, 10, 6, 3, 1};
    bool echoSeriesCalibration = false;
    struct FixedText {
        std::string text;
        COLORREF color = makeColorRef(255, 255, 255);
        bool fill = false;
    };
    std::array<FixedText, 20> fixedTexts{};
    // The palette command lists (0 a separator).
    enum Palette { kPaletteAnt, kPaletteMarking, kPaletteMeasure, kPaletteOperation, kPalettePerfusion, kPaletteCount };
    std::array<std::vector<int>, kPaletteCount> paletteCommands;
    COLORREF qlvColor = makeColorRef(255, 255, 255);

    // Screening display, tool palette positions, copied patient items, auto
    // paging, fat analysis and thin-slice presets, spine labels, and the
    // command captions ----------------------------------------------------------
    //
    // One stretch of the viewer settings, read after the display-measure
    // settings: [ZVM] (the screening findings display), [ANNOTATION] PALETTE
    // and OUTRANGE with [PALETTE], [ClipInfo] (the clipState above),
    // [AUTOPAGING], [FAT] with the fat-history graphs, [RECON] and
    // [SPINE_LABEL:0] to [SPINE_LABEL:5].
    void loadScreeningToSpineSettings(SettingsIo& io);
    void saveScreeningToSpineSettings(SettingsIo& io);
    // [AUTOPAGING] MULTIPLAYSCALE100 and CARDIOMODESTARTAUTOPAGING; their
    // place is after [STACK_SIMILAR_SERIES] SHOW_RESULT_FACTOR (for now at the
    // end of the stretch above).
    void loadAutoPagingLateKeys(SettingsIo& io);
    void saveAutoPagingLateKeys(SettingsIo& io);

    // [ZVM]: the finding mark (0 "arrow1", 1 "arrow2", 2 "arrow3", 3
    // "arrow4", 4 "balloon", 5 "balloonTrans") and the drawing style (0
    // "solid", 1 "shadow", 2 "outline").
    COLORREF zvmColor = makeColorRef(255, 255, 255);
    std::int32_t zvmAntType = 0;
    std::int32_t zvmDrawType = 0;
    bool zvmShowAnyJudge = true;
    std::int32_t zvmArrowLength = 100;
    std::int32_t zvmLineWidth = 2;
    bool zvmDrawFindings = false;
    std::int32_t zvmFontSize = 100;
    std::int32_t zvmSaveImageSize = 192;
    std::int32_t zvmSaveQFactor = 80;
    std::int32_t zvmShowImageSize = 128;
    bool zvmDblClick = true;

    // [PALETTE]: where each tool palette opens (a position of positionName),
    // whether just outside the edge, and its drawing scale in percent (0 or
    // less: natural size). The perfusion-analysis palette takes the
    // annotation palette's values at each load.
    enum ToolPalette {
        kToolPaletteArea, kToolPaletteShutter, kToolPaletteMeasure, kToolPaletteMarking, kToolPaletteAnnotation,
        kToolPaletteMpvr, kToolPaletteFat, kToolPaletteOperation, kToolPalettePerfusion, kToolPaletteCount
    };
    struct PalettePlace {
        std::int32_t position = 5;
        bool out = false;
        std::int32_t size = 0;
    };
    std::array<PalettePlace, kToolPaletteCount> palettePlaces{};
    bool selFrame = false;
    COLORREF selFrameColor = makeColorRef(255, 0, 0);
    std::int32_t selFrameThick = 1;

    // [AUTOPAGING]: entry 0 of the speed and acceleration tables is the
    // tool-bar step, entries 1 to 9 the keyboard steps. A speed counts
    // images per second; negative speeds page backwards.
    static constexpr int kAutoPagingSteps = 10;
    bool autoPagingMakeCache = false;
    bool autoPagingHideOverlay = false;
    bool autoPagingHideRefLine = false;
    bool autoPagingDeactivateStop = true;
    bool autoPagingSeamless = true;
    std::array<std::int32_t, kAutoPagingSteps> autoPagingSpeeds{10, -64, -10, -3, -1, 0, 1, 3, 10, 64};
    std::array<std::int32_t, kAutoPagingSteps> autoPagingAccels{1, 1, 2, 3, 4, 1, 4, 3, 2, 1};
    bool autoPagingUseFrameTime = true;
    bool autoPagingRestart = false;
    std::int32_t autoPagingDragOffset = 20;
    std::int32_t autoPagingDragDistance = 300;
    std::int32_t autoPagingDragFps = 20;
    bool autoPagingReplaceStackStop = true;
    std::int32_t multiPlayScale100 = 1;           // 0 or 1
    std::int32_t cardioModeStartAutoPaging = 1;   // 0 or 1

    // [FAT]: the visceral and subcutaneous fat measurement (the graphs are
    // fatGraph and fatGraphPrint above).
    std::int32_t fatCount = 36;
    double fatBodyLow = -160.0;
    double fatBodyHigh = 1000.0;
    double fatLow = -160.0;
    double fatHigh = -60.0;
    std::int32_t fatThick = 2;
    std::int32_t fatDistance = 5;
    std::int32_t fatFilterCount = 1;
    COLORREF fatSubcutColor1 = makeColorRef(255, 0, 0);
    COLORREF fatSubcutColor2 = makeColorRef(128, 0, 0);
    COLORREF fatInnerColor1 = makeColorRef(0, 0, 255);
    COLORREF fatInnerColor2 = makeColorRef(0, 0, 128);

    // [RECON]: the thin-slice projections offered and six projection presets
    // (mode 0 "ave", 1 "mip", 2 "minip"; switch -1 not set, 0 off, 1 on).
    bool thinAverage = false;
    bool thinMip = true;
    bool thinMinip = true;
    struct PressPreset {
        std::int32_t mode = 1;
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t onOff = -1;
    };
    static constexpr int kPressPresetCount = 6;
    std::array<PressPreset, kPressPresetCount> pressPresets{};
    // The preset from its text form ("mip,10,25,1"), over the preset's
    // previous values; and the text form.
    static void parsePressPreset(const std::string& text, PressPreset& preset);
    static std::string pressPresetText(const PressPreset& preset);

    // [SPINE_LABEL:n], n = 0 to 5.
    struct SpineLabelPreset {
        std::string startLabel;
        std::string direction;
        std::string name = "---";
        std::int32_t arrowType = 0;
        std::int32_t diameter = 20;
    };
    static constexpr int kSpineLabelCount = 6;
    std::array<SpineLabelPreset, kSpineLabelCount> spineLabels{};

    // The caption of a command in the lists of the settings pages: false,
    // with text left alone, when the application disables the command; else
    // text holds the caption (possibly empty).
    bool getCommandText(std::string& text, int commandId) const;

    // Tiny and display measure, MPR display and statistics, orientation
    // cube, passage curves and thresholds, start-up state of stacks and
    // tools, with the tool support operations ----------------------------------
    //
    // Two stretches of the viewer settings: [TINYMEASURE], [DISPMEASURE],
    // [INFOWINDOW] and [DSA] right after [ANNOTATION] QLV_COLOR; [MPR],
    // [ORIENTATION_CUBE], [PASSAGE], [ANALIZE] and the first keys of [STATE]
    // after the spine labels. (The per-modality targets, the digits and the
    // display-measure index and sizes fill the members above.)
    void loadMeasureDisplaySettings(SettingsIo& io);
    void saveMeasureDisplaySettings(SettingsIo& io);
    void loadMprToToolStateSettings(SettingsIo& io);
    void saveMprToToolStateSettings(SettingsIo& io);
    // Its parts: [MPR]; the cube, passage and threshold sections; [STATE]
    // to the start-up tools.
    void loadMprSettings(SettingsIo& io);
    void saveMprSettings(SettingsIo& io);
    void loadCurveSettings(SettingsIo& io);
    void saveCurveSettings(SettingsIo& io);
    void loadStartStateSettings(SettingsIo& io);
    void saveStartStateSettings(SettingsIo& io);
    // Writes the per-modality tiny-measure targets: the MODALITY list in
    // byte order, one section per modality, the sections of modalities no
    // longer listed removed.
    void saveTinyMeasureTargets(IniFile& ini) const;
    // The VOI statistics text of the MPR model, by the VOI switches of [MPR].
    std::string formatStatisticsText(int size, double minimum, double maximum, double average, double median,
                                     double sd) const;
    // The line width and font size of a palette kind (0 marking, 1 measure,
    // 2 annotation; anything else as 2) become the current ones.
    void selectAntStyle(unsigned kind);

    // [TINYMEASURE]: cursor 0 "cross", 1 "move", 2 "none"; stacks 0 "none",
    // 1 "select", 2 "study", 3 "all". The font is made anew with every load.
    std::unique_ptr<QFont> tinyMeasureFont;
    std::int32_t tinyMeasureFontSize = 0;
    COLORREF tinyMeasureBgColor = makeColorRef(255, 255, 225);
    COLORREF tinyMeasureTextColor = makeColorRef(0, 0, 0);
    COLORREF tinyMeasureLineColor = makeColorRef(255, 255, 255);
    POINT tinyMeasureOffset{4, 2};
    std::int32_t tinyMeasureCenterWidth = 0;
    std::int32_t tinyMeasureCursorType = 1;
    std::int32_t tinyMeasureAnyStack = 0;
    bool tinyMeasureCopyValue = true;
    bool tinyMeasureJumpAt = false;
    bool tinyMeasureJumpAtSel = false;
    bool tinyMeasureJumpAtMod = false;
    std::string tinyMeasureJumpAtModality;
    // [DISPMEASURE]: shape 0 "rect", 1 "circle"; the index and sizes are
    // dispMeasureIndex and dispMeasureSizes.
    std::unique_ptr<QFont> dispMeasureFont;
    std::int32_t dispMeasureFontSize = 0;
    COLORREF dispMeasureColor = makeColorRef(255, 255, 225);
    std::int32_t dispMeasureShape = 1;
    bool dispMeasureRoi = false;
    bool dispMeasureSd = false;
    bool dispMeasureClip = false;
    // [INFOWINDOW] (the font stays a text) and [DSA].
    std::string infoWindowFont;
    COLORREF infoWindowBgColor = makeColorRef(0, 0, 0);
    COLORREF infoWindowTextColor = makeColorRef(255, 255, 255);
    bool infoWindowAuto = false;
    std::string infoWindowFormat = "%STUDY_DATE% %STUDY_TIME%";
    bool autoDsa = false;
    std::int32_t dsaInitRate = 30;
    std::int32_t dsaInitIntercept = 50;

    // [MPR] display and handling: filter 0 "dont", 1 "oblique", 2 "all";
    // oblique type 0 "fix", 1 "free".
    static constexpr int kMprQuickStepCount = 4;
    bool mprStartPos = false;
    std::int32_t mprFilterType = 0;
    COLORREF mprLineColor = makeColorRef(120, 120, 120);
    COLORREF mprObliqueColor = makeColorRef(120, 120, 120);
    std::array<COLORREF, 3> mprOrthoColors{makeColorRef(120, 120, 120), makeColorRef(120, 120, 120),
                                          makeColorRef(120, 120, 120)};
    COLORREF mprThickColor = makeColorRef(170, 0, 0);
    COLORREF mprVoiColor = makeColorRef(0, 170, 0);
    bool mprAntColorCycle = false;
    COLORREF mprAntColor = makeColorRef(0, 255, 0);
    std::array<COLORREF, 5> mprAntColors{makeColorRef(0, 255, 0), makeColorRef(255, 255, 0),
                                        makeColorRef(0, 255, 255), makeColorRef(0, 0, 255),
                                        makeColorRef(255, 0, 0)};
    std::int32_t mprCursorCenterWidth = 10;
    std::int32_t mprZoomingCenter = 0;
    double mprDistance = 5.0;
    bool mprWheelSkip = true;
    double mprMouseSpeed = 1.0;
    double mprDistanceCoefficient = 1.0;
    double mprPagingSpeed = 1.0;
    bool mprDblClickOnly = false;
    bool mprSaveImageFix = true;
    std::int32_t mprObliqueType = 1;
    std::array<std::int32_t, kMprQuickStepCount> mprQuickSizes{64, 128, 192, 256};
    std::array<std::int32_t, kMprQuickStepCount> mprQuickSlabs{20, 50, 100, 200};
    std::array<bool, kMprQuickStepCount> mprQuickFloat{};
    std::int32_t mprDegree = 15;
    bool mprVrmFloat = true;
    bool mprWwwlScale = true;
    bool mprFirstMake = true;
    bool mprVrmVoi = false;
    bool mprOrthoPain = false;
    bool mprFloat = false;
    bool mprDotDisp = false;
    bool mprClipAllChangeSize = false;
    POINT mprClipAllSize{512, 512};
    bool mprUseMeasureFont = false;
    std::string mprMeasureFont;
    // [MPR] ROI and VOI statistics items; peak kind 0 none, 1 "max",
    // 2 "hiregion".
    struct MprStatItems {
        bool minimum = true;
        bool maximum = true;
        bool average = true;
        bool median = false;
        bool sd = false;
        bool japanese = false;
        std::int32_t peakType = 0;
        double peakSize = 10.0;
    };
    MprStatItems mprRoiStats;
    MprStatItems mprVoiStats;
    bool mprVoiVolume = false;
    std::int32_t mprVoiVolumeDigit = 5;

    // [ORIENTATION_CUBE], [PASSAGE] (the three numbers keep their value when
    // the key is missing) and [ANALIZE] (nine thresholds, ten colours).
    std::int32_t cubeFontSizeLarge = 18;
    std::int32_t cubeFontSizeSmall = 10;
    COLORREF cubeAngleColor = makeColorRef(210, 210, 210);
    bool passageSmooth = false;
    bool passageMinMax = true;
    bool passageRoiNo = true;
    std::int32_t passageHiliteRatio = 50;
    std::int32_t passageHiliteLutIndex = -1;
    std::int32_t passageShadowLutIndex = -1;
    struct AnalyzeThreshold {
        bool set = false;
        double value = 0;
    };
    std::array<AnalyzeThreshold, 9> analyzeThresholds{};
    std::array<COLORREF, 10> analyzeColors{};

    // [STATE] list mode (0 none, 1 "horz", 2 "vert"), the configured monitor
    // split (monitorSplit is the one in force), synchronisation key (0 none,
    // 1 location, 2 image position, 3 and 4 top image, 5 landmark).
    std::int32_t listMode = 0;
    std::int32_t configuredMonitorSplit = 1;
    bool stackScrollBar = false;
    bool useAutoDiv = false;
    std::int32_t syncKey = 1;
    bool noneTypeOld = false;
    bool syncDivPos = true;
    bool anySyncOrient = false;
    // Run-time mouse state cleared with the mouse modes at every load.
    std::int32_t mouseModeValue = 0;
    bool mouseModeLatched = false;

    // Start-up tools and attributes: drawing-tool numbers, the drawing type
    // (0 neither, 1 "shadow", 2 "outline"), widths and font sizes by palette
    // kind and the ones in force.
    std::int32_t antTool = 0;
    std::int32_t markingTool = 0;
    std::int32_t measureTool = 0;
    std::int32_t perfusionAnalysisTool = 0;
    COLORREF antColor = makeColorRef(255, 255, 255);
    std::array<std::int32_t, 3> antStyleWidths{1, 1, 1};
    std::array<std::int32_t, 3> antStyleFontSizes{120, 120, 120};
    std::int32_t antDrawType = 1;
    bool templateSubLine = false;
    std::int32_t antLineWidth = 1;
    std::int32_t antFontSize = 120;
};
