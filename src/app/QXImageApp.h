#pragma once

// The viewer's application object: the standalone media viewer built on the
// family's application base. main makes the Qt application first, then this
// object, and calls InitInstance, which runs the whole start-up in its fixed
// order (base start-up, settings, language, single instance, login
// hand-over, viewer configuration, shared resources, main window, the
// start-up request). It owns what every window shares (cursors, menu
// images, bitmaps, icons, brushes, the clipboards of annotations, shutters
// and ROIs, the drag formats) and the process-wide switches. Idle work runs
// when the event queue empties; ExitInstance undoes what this process's
// start-up set up, and nothing else.

#include "app/base/QXApp.h"
#include "ui/base/Subject.h"
#include "util/WinTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AntClip;
class CLocalPrintHelper;
class QXAppConfHost;
class QXImageConf;
class IniFileManager;
class CBitmapEx;
struct ColumnKeyEntry;
class ImageModel;
class LocalDB;
class MainFrame;
class PerfusionAnalysisROIClip;
class ProgressWorker;
class QIcon;
class QWidget;
class QObject;
class QXImageAppResources;
class QXImageDoc;
class QXImageView;
class ResourceLibrary;
class ServerImageDataService;
class VMkLocalStreamCache;

class QXImageApp : public QXApp, public Subject {
public:
    // Messages of start-up and of the running instance.
    static constexpr std::uint32_t kShowImageRequest = 1038;  // copy-data code of a forwarded command line
    static constexpr std::uint32_t kForwardedMessage = 1042;  // 0x412, after a forwarded command line
    static constexpr int kInstanceMessage = 1091;
    static constexpr std::uint32_t kRestoreAutosaveMessage = 0x43A;
    static constexpr std::uint32_t kCloseRequestMessage = 0x408;
    static constexpr int kTagDicResource = 139;
    static constexpr int kOptionSwitchCount = 48;
    static constexpr int kAnnotationSavingSwitch = 43;  // the 44th byte
    static constexpr int kCardiacSwitchFirst = 33;      // the 34th and 35th bytes
    // The last start-up step that logs its line.
    static constexpr int kReadyStep = 46;

    // How a start-up that returned false ended.
    enum class StartupEnd { None, Failed, HandedToRunningInstance };

    QXImageApp();
    ~QXImageApp() override;

    // The one running object (null before one is made or after it went).
    static QXImageApp* current();

    // Runs the start-up; false ends the program (startupEnd says how).
    bool InitInstance(const std::string& commandLine = {}) override;
    // The idle work of one round; non-zero while more is wanted.
    int OnIdle(int idleCount);
    // The About command: the version plug-in beside the program when it is
    // there, else the built-in about box.
    void onAppAbout();
    // Undoes what start-up set up (only that); the framework's exit code.
    int ExitInstance();
    StartupEnd startupEnd() const { return startupEnd_; }
    // The exit code of main after a start-up that returned false.
    int startupExitCode() const { return startupEnd_ == StartupEnd::HandedToRunningInstance ? 0 : 1; }
    // The last start-up step that was run.
    int lastStartupStep() const { return step_; }

    // Extension slots of the application base.
    std::string getBuildDate() override;
    bool checkWindowRects() override;
    bool isCommandDisabled(int commandId, int context) override;
    // What the command table asks: the flavour, the option switches (all
    // off in this program but perfusion analysis, which follows its
    // options), a command's string-table text from the language data, the
    // macro names and the outside programs' labels and icons.
    bool isStandaloneFlavour() override;
    bool isCommandOptionOn(CommandOption option) override;
    std::string getCommandText(int commandId) override;
    std::string getMacroName(int index) override;
    bool getExternalProgramLabel(int index, std::string& label) override;
    bool getExternalProgramIcon(int index, int width, QIcon& icon) override;
    const QIcon* getToolIcon(int iconId, int sizeKind) override { return getToolImageList(iconId, sizeKind); }
    // Subject: message 156 also re-lays out and repaints the image view.
    void notify(std::int32_t message, std::intptr_t param, Subject* sender = nullptr) override;

    // Every message goes through the program's message box.
    int showMessage(int messageId, const std::string& arg) override;
    int showText(const std::string& text, int style) override;
    // Progress jobs show the progress dialog over the main frame.
    bool runProgress(const std::shared_ptr<ProgressWorker>& job) override;
    // The icon slot of the owned menu: a command's icon from the command
    // table at the menu image size.
    QIcon loadCommandIcon(int commandId);

    // Application services that start-up calls.
    bool isPerfusionAnalysisEnabled();
    void loadPerfusionAnalysisOptions();
    // The perfusion-analysis log beside the main log, when the start-up ini
    // enables it and there is a main log; false when none is made.
    bool openPerfusionAnalysisLog();
    // Writes the finish line and closes the log; false when there is none.
    bool closePerfusionAnalysisLog();

    // Window placement ---------------------------------------------------------
    // Where a dialog opens by the popup mode (1 the stored popup centre, 2
    // the mouse cursor, else where the framework put it); with move the
    // dialog is moved there. The result is the dialog's centre, or the
    // mode's point without a dialog.
    POINT getPopupPosition(QWidget* dialog, bool move);
    // Stores the dialog's centre as the popup centre in mode 1 (nothing in
    // the other modes, nor while window positions are not saved).
    void savePopupCenter(QWidget* dialog);
    // The popup mode; 0 when the object is made.
    int popupMode = 0;
    // The menu toggle that stops saving window positions (process-wide).
    static inline bool windowPositionsNotSaved = false;

    // Fusion checks: a uniform PET stack with a uniform CT or MR one (either
    // order); a first stack without study records passes. A multi-fusion set
    // needs PET and exactly one of CT and MR among its stacks with records.
    static bool isFusionPair(const ImageModel* stackA, const ImageModel* stackB);
    static bool isMultiFusionSet(std::vector<const ImageModel*> stacks);

    // Shared resources made on first use --------------------------------------
    // The grip icons' sizes: kind 1, 2, 3 give 16, 28, 40 pixels, others 0.
    static int getIconPixelSize(int sizeKind);
    // The grip icons 249, 272, 255 and 275 at kinds 1 to 3, kept after the
    // first request; null for any other id or kind.
    const QIcon* getToolImageList(int iconId, int sizeKind);
    const ColumnKeyEntry* getPatientColumnTitles() const;
    const ColumnKeyEntry* getSeriesColumnTitles() const;
    // The bitmap drawn for objects of a non-image SOP class; null for the
    // image classes and unknown UIDs.
    CBitmapEx* getSopClassIcon(const std::string& sopClassUid);
    // The bitmap resource of a SOP class category (0 for none).
    static int sopClassBitmapId(int category, const std::string& sopClassUid);
    Logger* getPerfusionAnalysisLog() const { return perfusionLog.get(); }
    // The viewer settings and application services the document's loading
    // works with.
    void configureDocumentLoading();
    // The reading columns of the lists; never set in this edition.
    bool readingColumns = false;

    static bool isImageSopClass(const std::string& sopClassUid);
    static bool isMRSopClass(const std::string& sopClassUid);

    MainFrame* getMainFrame() const { return mainFrame.get(); }
    QXImageDoc* getDocument() const { return document.get(); }
    QXImageAppResources* getResources() const { return resources.get(); }
    // The viewer settings, the one object of the process.
    QXImageConf* getConf() const { return conf.get(); }
    const std::string& getCommandLine() const { return commandLine_; }
    // The language resource data, when a language other than Japanese has it.
    const ResourceLibrary* getLanguageLibrary() const { return languageLibrary.get(); }

    // Members the other subsystems read through the application object -----

    std::unique_ptr<AntClip> antClip;
    std::unique_ptr<AntClip> shutterClip;
    std::unique_ptr<PerfusionAnalysisROIClip> roiClip;
    std::array<std::string, 5> clipMemoTexts;
    std::unique_ptr<VMkLocalStreamCache> preloadCache;
    // Every image load of the records goes through it once the main window
    // exists.
    std::unique_ptr<ServerImageDataService> imageData;
    // The drag formats "JRV_QXIMAGE_DND_COPY", "_GRIP", "_FUSION", "_STEREO"
    // as their MIME types.
    std::array<std::string, 4> clipboardFormats;
    std::unique_ptr<LocalDB> localDb;
    std::string localAeTitle;
    int nodeNumber = 0;
    bool nodeFlag = false;
    bool localNodeSwitch = false;
    bool dicomWebFlag = false;
    std::unique_ptr<IniFileManager> autoSaveState;
    bool busy = false;
    bool betaMode = false;
    std::array<std::uint8_t, kOptionSwitchCount> optionSwitches{};
    std::string manualUrl;
    std::string historyUrl;
    std::string configProfileUrl;
    std::array<std::uint8_t, 4> viewFlags{};
    bool isWow64 = false;
    bool mprFlag = false;
    std::string sharedText;
    bool lockWindowUpdate = true;
    bool readStatusOnScrollBar = false;
    int readStatusPattern = 0;
    int readStatusBarWidth = 0;
    int readStatusUpdateTiming = 0;
    std::unique_ptr<Logger> perfusionLog;
    std::array<std::uint8_t, 10> perfusionOptions{0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    std::vector<std::string> keepHighBitAeTitles;

    // Command availability, saved window places, web pages, send profiles
    // and perfusion options (QXImageAppCommands.cpp, QXImageAppWindows.cpp,
    // QXImageAppWebPages.cpp) ----------------------------------------------

    // An application object of another flavour (the program's own is
    // standalone 1, media viewer 1).
    QXImageApp(int standaloneFlag, int mediaViewerFlag);

    // The bytes of perfusionOptions by option. The keys are read in the
    // order of loadPerfusionAnalysisOptions' table, which is not the order
    // of the bytes (the delay-phase byte comes before the three-phase one).
    enum PerfusionOption : int {
        kPerfusionUseTdcEstimatorDictionary = 0,
        kPerfusionValidRoiCheckStatus = 1,
        kPerfusionAutocopyOverwrite = 2,
        kPerfusionJumpToEstimateRoiPos = 3,
        kPerfusionValidUseRoiJumpToEstimateRoiPos = 4,
        kPerfusionUseDelayPhaseAsBackElement = 5,
        kPerfusionAllowThreePhasesNonCorrectedInput = 6,
        kPerfusionDebugDll = 7,
        kPerfusionDebugDllAao = 8,
        kPerfusionDebugDllPv = 9,
    };
    bool perfusionOption(PerfusionOption option) const { return perfusionOptions[option] != 0; }

    // Set by the MPR tool bars: true while the comparison bar is the current
    // one, and the option flag the last one made was given.
    bool mprCompareBarShown = false;
    bool mprBarOption = false;

    // Saved places in section [QXImage] of the previous-value ini. Nothing is
    // stored while window positions are not saved; restoring still reads.
    // A rectangle is applied only when its caption strip lies on a screen
    // that exists now; four zeros count as missing.
    // Sub-windows: the rectangle as the normal geometry, maximised when
    // maxKey is not empty and stored true. A rectangle that is not applied
    // leaves the window's own, but the stored state is still taken.
    void restoreWindowPlacement(QWidget* window, const std::string& rectKey, const std::string& maxKey);
    void saveWindowPlacement(QWidget* window, const std::string& rectKey, const std::string& maxKey);
    // Dialogs: moved (moveOnly) or moved and sized to the stored rectangle,
    // defaultRect standing in for a missing key; false when not moved.
    bool restoreWindowRect(QWidget* window, const std::string& key, bool moveOnly, const RECT& defaultRect);
    void saveWindowRect(QWidget* window, const std::string& key);
    // The one-shot request to show the main frame maximised: true once after
    // it was set, then false.
    bool takeShowMaximizedRequest();
    bool showMaximizedRequest = false;
    // What the layout message (156) needs of the main window and its image
    // view; the main frame implements it (tests give a fake). Null: the main
    // frame's view widget is laid out again and repainted.
    class ImageViewLayout {
    public:
        virtual ~ImageViewLayout() = default;
        virtual void recalcLayout(int flag) = 0;
        // Invalidates with the background and repaints at once; false when
        // the view could not be repainted.
        virtual bool redrawNow() = 0;
    };
    class MainWindowHost {
    public:
        virtual ~MainWindowHost() = default;
        // Null before the view exists.
        virtual ImageViewLayout* getImageView() = 0;
    };
    MainWindowHost* mainWindowHost = nullptr;

    // Web pages: the manual, the settings-profile page and the reading
    // history in the desktop's browser or the configured one. False for an
    // empty URL, and for a local file that is not a document (refused and
    // logged: never an executable or a folder).
    bool openManual(QWidget* owner);
    bool openConfigProfilePage(QWidget* owner);
    bool openReadingHistory(QWidget* owner);
    bool hasConfigProfileUrl() const { return !configProfileUrl.empty(); }
    // Opens one page: a local file only as a document, anything else as an
    // address; through the browser program (its parameters split into
    // words, the target one argument after them) when one is given, else
    // through the desktop. False when a local file was refused.
    bool openWebPage(const std::string& target, const std::string& program, const std::string& parameters);
    // The protocols and series descriptions of a destination's DICOM send
    // profile from the server's profile store ("default" for an empty or
    // missing destination); false, both lists empty, when there is none.
    bool loadSendProfiles(std::vector<std::string>& protocols, std::vector<std::string>& seriesDescriptions,
                          const std::string& destination);
    // False for an AE title of [OPTION] DONTREMOVE_HIGHBIT_AELIST or with
    // "*" in it: those images keep the bits above their high bit.
    bool shouldRemoveHighBit(const std::string& aeTitle) const;
    // -------------------------------------------------------------------------

    std::uint32_t startTick = 0;
    // [MODE] FILEIO_BLOCKSIZE of the start-up file.
    int fileBlockSize = 4096;
    std::unique_ptr<CLocalPrintHelper> localPrint;
    // The two cardiac-analysis window switches that start-up copies into
    // the option switches (set by whoever opens those windows at start).
    std::array<bool, 2> cardiacWindowSwitches{};
    // The texts of the fat-report failures, taken from the English table when
    // the object is made.
    std::array<std::string, 4> fatReportFailureTexts;

    // The cache folder emptied at start-up ("<work folder>/Cache/").
    const std::string& getCacheFolder() const { return cacheFolder_; }
    // Where the autosave path of start-up resolved (empty for none).
    const std::string& getAutoSavePath() const { return autoSavePath_; }

protected:
    void showStartupError(const std::string& text) override;

private:
    bool runStartup();
    bool singleInstanceCheck();
    void forwardCommandLine();
    void chooseLanguage();
    void initCharacterSets();
    void emptyCacheFolder();
    void readStartupOptions();
    void openAutoSaveState();
    bool createMainWindow();
    // Takes the image-data service out of use and deletes it.
    void releaseImageData();
    void placeMainWindow();
    // Points the message box and the settings files' messages at the main
    // frame, and takes them away again.
    void installMessageBox();
    void removeMessageBox();
    void loadResources();
    void log(int level, const std::string& text) const;
    void debugOutput(const std::string& text) const;
    void stepLog(int step, const std::string& text) const;
    void armIdle();

    StartupEnd startupEnd_ = StartupEnd::None;
    int step_ = 0;
    std::string commandLine_;
    std::vector<std::string> arguments_;
    std::string localeName_;
    std::string cacheFolder_;
    std::string autoSavePath_;
    std::string viewerTempFolder_;
    std::unique_ptr<ResourceLibrary> languageLibrary;
    std::unique_ptr<QXImageConf> conf;
    std::unique_ptr<QXAppConfHost> confHost;
    std::unique_ptr<QXImageAppResources> resources;
    std::unique_ptr<QXImageDoc> document;
    std::unique_ptr<MainFrame> mainFrame;
    std::unique_ptr<QObject> idleHook;
    // What this process's start-up set up, so exit undoes only that.
    bool ownsInstance_ = false;
    bool monitorStarted_ = false;
    bool cacheFolderSet_ = false;
    bool confLoaded_ = false;
    bool previousValueLoaded_ = false;
    bool exited_ = false;
    bool idlePending_ = false;
    int idleCount_ = 0;
    std::array<std::unique_ptr<QIcon>, 12> toolIcons_;
    std::map<int, std::unique_ptr<CBitmapEx>> sopClassIcons_;
};
