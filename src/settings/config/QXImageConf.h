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
#include "util/WinTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ClipInfoState;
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
    std::array<std::string, kMacroCount> macroLabels;
    std::array<std::string, kMacroCount> macroCommands;
    std::int32_t selAreaMode = 0;
    std::int32_t dispMeasureIndex = 0;
    std::array<double, 5> dispMeasureSizes{};

    // Paging directions ([PAGING] HtoF, LtoR, PtoA): the image order of the
    // display profiles.
    bool pagingHtoF = true;
    bool pagingLtoR = true;
    bool pagingPtoA = true;

    // Overlay texts.
    std::string overlayFontText;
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
};
