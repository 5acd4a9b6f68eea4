#pragma once

// The viewer's single main window. It owns the pane tree (the image view
// against the history strip of the study panels), the menu bar, the frame
// timers, the ready lock that tells other processes a ready viewer exists,
// and the window other programs reach the viewer through; it routes every
// command of the program and offers the redraw, focus and pop-up services
// the rest of the program calls. It is the document's host and the main
// window of the window registry.
//
// Creation runs as three plain steps: PreCreateWindow (class name and
// first placement), OnCreate (the framework's creation, which builds the
// pane tree through OnCreateClient, then the settings-driven parts), and
// the application's after-create and setReady. Until setReady the frame
// refuses closes and the handlers of other programs' messages (the ready
// rule): a close that comes then is remembered and repeated by start-up.
//
// One operation group per file: MainFrame.cpp (construction, creation,
// pane tree, timers, events), MainFrameStartup.cpp (the window for other
// programs, the start-up request, the close request), MainFrameServices.cpp
// (redraw, focus, registration end, pop-up lists, full screen, document
// host), MainFrameCommands.cpp (command routing, menu, key hook, layout and
// patient-list updates), MainFrameStorage.cpp (the added-storage watch).

#include "model/document/IDocumentHost.h"
#include "server/AddStorageWatchThread.h"
#include "settings/AddStorageSettings.h"
#include "view/base/IMainFrame.h"
#include "view/panels/HistoryListWnd.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AddStorageWatchThread;
struct StudySearchSelection;
class CWaveForm;
class CommandActions;
class CommandEventSink;
class CommandHandlers;
class DocumentObject;
class ImageInfo;
class ImageInfoList;
class ImageModel;
class KeyHook;
class LayoutProtocol;
class LayoutRuleList;
class Logger;
class MessageEndpoint;
class MiniBrwDlg;
class NamedMutex;
class OpenCPIDlg;
class OpenECGDlg;
class OpenKINDlg;
class OpenPDFDlg;
class OpenSRDlg;
class PatientInfo;
class IniFile;
class PatientInfoView;
class PersonalHistoryView;
class PreLoadThread;
class PresentationObject;
class ProfileLayout;
class QAction;
class QDialog;
class QMenu;
class QScreen;
class QTimer;
class QXImageConf;
class QXImageWnd;
class QXImageDoc;
struct ReadingStateScreen;
class VMkStream;
class QXImageView;
class ReportDlgList;
class SeriesView;
class Splitter2Wnd;
class StudyInfo;
class StudyInfoList;
class ThumListView;
class TreeItem;
class VMkLocalStreamCache;
class VMkRequester;
namespace util {
struct WindowMessage;
}

class MainFrame : public QMainWindow, public IDocumentHost, public IMainFrame {
    Q_OBJECT
public:
    // Timer ids; each has its own QTimer.
    static constexpr int kAutoPagingTimerId = 1;
    static constexpr int kFrameRateTimerId = 2;
    static constexpr int kZoomTimerId = 5;
    static constexpr int kAutoClearTimerId = 7;
    static constexpr int kAutoSaveTimerId = 8;
    static constexpr int kAutoResearchTimerId = 10;
    static constexpr int kAddedStorageTimerId = 15;
    // The command availability refresh, ms.
    static constexpr int kCommandUpdateMs = 250;
    // The key hook's message: wParam the virtual key, lParam Windows-style
    // key flags (bit 30 repeat, bit 31 release).
    static constexpr std::uint32_t kKeyHookMessage = 0x43C;
    static constexpr std::intptr_t kKeyRepeatFlag = 0x40000000;
    static constexpr std::intptr_t kKeyReleaseFlag = static_cast<std::intptr_t>(0x80000000u);
    // Permission bits of the logged-in user.
    static constexpr std::uint32_t kMenuPermission = 0x10000;
    static constexpr std::uint32_t kToolBarPermission = 0x20000;
    // The splitter bar's width; the history strip's default height.
    static constexpr int kSplitterBar = 7;
    static constexpr int kDefaultHistoryHeight = 120;
    // How long the preload thread's end is awaited on the UI thread, ms.
    static constexpr int kPreLoadStopWaitMs = 5000;

    // The creation parameters PreCreateWindow fills.
    struct CreateStruct {
        std::string windowName = "QX tova";
        QRect rect;
        bool maximizedArea = false;  // rect covers a screen's available geometry
    };

    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    // Collaborators ------------------------------------------------------------
    // Not owned. Without a server connection nothing is watched.
    void setDocument(QXImageDoc* document);
    QXImageDoc* getDocument() const { return document_; }
    void setConf(QXImageConf* conf) { conf_ = conf; }
    void setServerConnection(VMkRequester* server, AddStorageWatchThread::IServerQueries* queries);
    void setLogger(Logger* logger) { logger_ = logger; }
    void setUserName(std::string name) { userName_ = std::move(name); }
    void setAddStorageSettings(const AddStorageSettings& settings) { settings_ = settings; }

    // Creation (MainFrame.cpp) -------------------------------------------------
    // The class name and the first placement; false fails creation.
    bool PreCreateWindow(CreateStruct& cs);
    // 0 on success, -1 when the framework's creation (the pane tree, the
    // window for other programs) fails.
    int OnCreate(const CreateStruct& cs);
    // The pane tree; false (no splitter left) when a pane cannot be made.
    bool OnCreateClient();
    // The three steps in their order; false when creation failed.
    bool createFrame();
    // A pane factory fails on purpose (tests of a failing pane tree): the
    // pane of the index (0 view, 1 thumbnails, 2 series, 3 patient
    // information, 4 history) is not made.
    void failPaneForTest(int index) { failPane_ = index; }

    void setReady(bool ready);
    bool isReady() const { return m_ready.load(); }
    bool postToSelf(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
    void loadUserMenu();
    // The preload thread over the application's stream cache (none
    // without one), after the one held is stopped.
    void startPreLoadThread();
    void stopPreLoadThread();
    // Not owned; null when the start-up settings leave preloading off.
    void setPreloadCache(VMkLocalStreamCache* cache) { preloadCache_ = cache; }
    PreLoadThread* getPreLoadThread() const { return m_preLoadThread; }
    bool isShownModalDialog() const;
    void closeModalDialog();
    // The folder of the work folder that the start-up removal may remove:
    // strictly inside it, reached through no symbolic link; the work
    // folder itself, the home folder and "/" never. Empty (reason set)
    // when the path may not be removed.
    static std::string removableWorkPath(const std::string& workFolder, const std::string& path, std::string& reason);

    // Timers: the id armed (0 when not), its QTimer's period.
    bool isTimerArmed(int timerId) const;
    int timerInterval(int timerId) const;
    QTimer* timer(int timerId) const;

    // Members read by the other parts -----------------------------------------
    const std::string& getClassName() const { return m_className; }
    const QRect& getMonitorRect() const { return m_monitorInfo; }
    QScreen* getMonitor() const { return m_monitorScreen; }
    unsigned getAutoClearIdleMs() const { return m_autoClearIdleMs; }
    unsigned getAutoSaveIntervalMs() const { return m_autoSaveIntervalMs; }
    const std::string& getAutoSavePath() const { return m_autoSavePath; }
    bool getAutoResearch() const { return m_autoResearch; }
    int getAutoResearchMinutes() const { return m_autoResearchMinutes; }
    int getMinTrackWidth() const { return m_minTrackWidth; }
    int getMinTrackHeight() const { return m_minTrackHeight; }
    Splitter2Wnd* getMainSplitter() const { return m_mainSplitter; }
    Splitter2Wnd* getThumbSplitter() const { return m_thumbSplitter; }
    Splitter2Wnd* getHistorySplitter() const { return m_historySplitter; }
    Splitter2Wnd* getSeriesSplitter() const { return m_seriesSplitter; }
    QXImageView* getImageView() const { return m_view; }
    ThumListView* getThumView() const { return m_thumbView; }
    PatientInfoView* getPatientInfoView() const { return m_patientInfoView; }
    PersonalHistoryView* getHistoryView() const { return m_historyView; }
    SeriesView* getSeriesView() const { return m_seriesView; }
    HistoryListWnd* getHistoryPopup() const { return m_historyPopup; }
    ReportDlgList* getReportDlgs() const { return m_reportDlgs.get(); }
    // A tool bar of the frame, in creation order.
    void registerToolBar(QWidget* bar) { m_toolBars.push_back(bar); }
    bool isMenuShownByAlt() const { return m_menuShownByAlt; }
    void setMenuShownByAlt(bool shown) { m_menuShownByAlt = shown; }
    CommandActions* getCommandActions() const { return commandActions_.get(); }
    CommandHandlers& getCommandHandlers() { return *commandHandlers_; }

    // Services (MainFrameServices.cpp) -------------------------------------------
    int redrawImageWindows(bool erase) override;
    // Drops on a pane (MainFrameDrops.cpp): the payload's sender class,
    // the panes of two stacks exchanged or moved, a stereo pairing; the
    // series-list panels and the list windows hold nothing to drop yet.
    std::string getMainFrameClassName() const override { return m_className; }
    bool moveStackWnd(ImageModel* source, ImageModel* target, bool swap) override;
    bool moveListStack(ImageModel* source, ImageModel* target, bool swap) override;
    bool pairStereo(ImageModel* target, ImageModel* source) override;
    bool dropFromList(QWidget* pane, int rule, int effect) override;
    int focusActiveWnd();
    void endRegistration();
    int runCtLandmarkSync(bool variant);
    void runMrLandmarkSync();
    void openReportWindow(StudyInfo* study);
    void openStudyWindow(StudyInfo* study);
    void showHistoryPopup();
    void showPatientInfoPopup();
    void showSeriesPopup();
    void endFullScreen();

    // IDocumentHost
    RECT getViewRect() override;
    RECT getMainWindowRect() override;
    int getCurrentPaneIndex() override;
    int getPaneCount() override;
    void redrawImageWindows() override { redrawImageWindows(false); }
    bool lockMainWindowUpdate(bool lock) override
    {
        setUpdatesEnabled(!lock);
        if (!lock)
            update();
        return true;
    }
    void refreshPalettes() override;
    void postToClient(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override;
    void postToMainWindow(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override;
    bool runRetrieveDialog(StudyInfo& study, const std::string& destinationAe) override;
    int runChangerDialog(ImageInfo& image) override;
    bool isTagViewerOnLaterPage() override;
    void runLandmarkSync() override;
    void runScanPositionSync(int variant) override;
    bool loadAllImagesOfPane(ImageModel* model) override;

    // The panes' host: the rate stored for the series of a stack's first
    // image (false: none stored).
    bool findPagingDelay(const ImageInfo& first, int& rate) const;

    // Commands (MainFrameCommands.cpp) -------------------------------------------
    // IMainFrame
    void postCommand(unsigned command) override;
    bool isMagnifierShown() const override;
    GlassDlg* getGlassDlg(bool large, bool glass) override;
    void closeGlassDlg() override;
    // The drawing tools tell the application's observers; the logged-in
    // user's id.
    void notifyApplication(int message, std::intptr_t param) override;
    std::string loginUserName() const override;
    void setModalBusy(bool on) override { setBusy(on); }
    bool restoreWindowRect(QWidget* window, const std::string& key) override;
    void saveWindowRect(QWidget* window, const std::string& key) override;
    void placePopup(QWidget* dialog) override;
    void savePopupCenter(QWidget* dialog) override;
    // Runs the command's handler; an id without one is logged and ignored.
    // Either way the commands' states are refreshed after it.
    void executeCommand(int commandId);
    // Pages the active stack and its synchronised stacks one step of the
    // paging kind (the step-paging commands); false when nothing moved.
    bool stepPaging(int kind);
    // The tool bars' docking and visibility into ini (nothing in the
    // thumbnail-strip mode: 0); 1 when written.
    int saveBarState(IniFile& ini);
    // The state of a command: not available to this user, or as its update
    // handler says; false when the command has no handler.
    bool updateCommand(int commandId, bool& enabled, bool& checked);
    // Applies updateCommand to every action of the menu (and its sub-menus).
    void updateMenuCommands(QMenu* menu);
    // Applies it to every command action of the menu bar.
    void updateCommands();
    // The 0x43C handler: a first press of a bound global key posts its
    // command when the command is available; 111 before the frame is ready.
    std::int64_t onKeyHook(std::intptr_t key, std::intptr_t flags, bool shift, bool ctrl, bool alt);
    // The layout of the panels around the view after a change of the
    // settings (strip shown, its place and height, pane widths).
    void updateLayout();
    // The panes' widths from the previous-value ini.
    void applyPaneSizes();
    // The patient list's refresh: with refreshCurrent and a loaded patient,
    // the first patient becomes current and its main study is shown; with
    // refreshSeries the series panels are refreshed. Nothing in the sub
    // modes (subMode).
    void updatePatientListDlg(bool refreshCurrent, bool subMode, bool refreshSeries);
    // Shows a study in the panes (the series placement fills it in).
    std::function<bool(StudyInfo* study)> showStudyHook;

    // Reading states (MainFrameReadingState.cpp) ------------------------------------
    // The whole screen into the file (ini form) or the stream (XML form);
    // false, nothing kept, without a current patient or with a path text
    // that could add lines.
    bool saveReadingState(IniFile& file, bool packageForm, const std::string& baseFolder, bool anonymise,
                          const std::string& anonymousName, bool lock, const std::string& password);
    bool saveReadingStateXml(VMkStream& stream, bool packageForm, const std::string& baseFolder, bool anonymise,
                             const std::string& anonymousName, bool lock, const std::string& password);
    // Timer 8: removes the auto-save file (a regular file only, never
    // through a link) and writes it again while a state can be written and
    // the studies did not come from local files or media.
    void autoSave();
    // A snapshot of the state into the document's operation queue.
    void recordOperationSnapshot() override;
    // RESTART_QXPROCESS: the state to a temporary file, then the restart
    // program beside this one with the new user and that file.
    void onRestartQxProcess();
    // The re-login of the user switch: the user id after OK. Tests replace
    // it; empty runs ReLoginUserDlg.
    std::function<bool(std::string& userId)> reLoginUser;
    // Appends a save name made from the name pattern of the kind (0 .prs,
    // 1 .pr1, 2 and 3 the teaching-file ones); false without a document, a
    // study or, for kinds 1 and 3, an image.
    bool makeSaveFolderName(std::string& out, int kind, ImageInfo* image);

    // Storage watch (MainFrameStorage.cpp) -----------------------------------------
    // Starts the watch for the main study of the shown patient (null: no
    // patient), stopping a running watch first; only for a study from the
    // application server and once the document knows a last acquisition time.
    void watchAddedStorage(StudyInfo* mainStudy);
    // USE and USE_REQ on: re-times a running watch or starts one for the
    // current patient; otherwise stops it.
    void applyAddStorageSettings();
    // The watch's message (0x44A): with USE on, the posted snapshot becomes
    // the document's added series and the document's observers are told.
    void onStorageAdded(const void* foundSeries);
    AddStorageWatchThread* getWatchThread() const { return watch_.get(); }
    int windowId() const { return windowId_; }
    int storageNoticeCount() const { return storageNotices_; }

    // Start-up side (MainFrameStartup.cpp) -------------------------------------------
    // Copy-data answers while the frame cannot take a request.
    static constexpr std::int64_t kNotReady = 111;
    static constexpr std::int64_t kBusy = 114;
    static constexpr std::int64_t kListOpened = 100;
    static constexpr std::uint32_t kShowImageRequest = 1038;
    static constexpr std::uint32_t kForwardedMessage = 1042;
    static constexpr std::uint32_t kOpenFileList = 1046;
    static constexpr std::uint32_t kCloseRequest = 0x408;
    // A modeless tool window asks to be closed (wParam: its registry id).
    static constexpr std::uint32_t kCloseToolWindow = 0x42C;
    // The longest file list a request may name.
    static constexpr std::size_t kMaxListBytes = 16u << 20;

    // Runs the start-up request: "/File <path> /PathKey <key>" opens the
    // folder or file when the key is the path's; anything else opens
    // nothing.
    void afterCreate(const std::string& commandLine);
    // A close asked for before the frame was ready: whether, and whether it
    // came as the close request (0x408, with its wParam).
    bool reclose() const { return m_reclose.load(); }
    bool closeRequested() const { return m_closeRequested.load(); }
    std::int64_t closeRequestWParam() const { return closeWParam_.load(); }
    void postClose();
    // The close request: bit 0 of wParam resets the stored placements at
    // exit, bit 1 drops the previous-value ini; then the frame closes.
    void onCloseReq(std::int64_t wParam);
    // Closes the tool window registered under the id (nothing for another id).
    void closeToolWindow(int registryId);
    // While set, requests are answered "busy".
    void setBusy(bool busy) { busy_.store(busy); }

    // What other programs sent, in arrival order.
    struct ReceivedMessage {
        std::uint16_t kind = 0;
        std::uint32_t code = 0;
        std::int64_t wParam = 0;
        std::int64_t lParam = 0;
        std::string text;
    };
    std::vector<ReceivedMessage> receivedMessages() const;
    // The studies the requests opened (kept by the frame).
    StudyInfoList* getOpenedStudies() const { return openedStudies_.get(); }
    // Opens a folder or a file the way the start-up request does; false when
    // nothing was opened.
    bool openPath(const std::string& path);
    // Opens the files a list file names, one path a line.
    bool openFileList(const std::string& listPath);
    // The document's UID-search switch (off; nothing switches it on) and the
    // frame's search-source selection (null: none, not owned): with the
    // switch on, target lists opened here search their study UIDs.
    void setStudyUidSearch(bool on, const StudySearchSelection* selection)
    {
        uidSearchMode_ = on;
        searchSelection_ = selection;
    }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // At close: what the next start restores, into the previous-value ini.
    void saveCloseState();

private:
    // MainFrame.cpp
    void armTimer(int timerId, int intervalMs, int& member);
    void OnTimer(int timerId);
    void removeStartupFolders(const std::string& workFolder);
    void removeWorkSubfolder(const std::string& workFolder, const std::string& path, int doneMessage,
                             int failedMessage, int failedLevel);
    void readTimerSettings();
    void destroySplitters();
    bool historyAtBottom() const;
    int historyHeight() const;
    void log(int level, const std::string& text) const;
    // MainFrameStartup.cpp
    bool openEndpoint();
    void takeReadyMutex();
    void stopWatch();
    std::int64_t onOtherProgram(const util::WindowMessage& message);
    bool openPaths(const std::vector<std::string>& folders, const std::vector<std::string>& files);
    void runRequest(const std::string& commandLine);
    // MainFrameReadingState.cpp
    void fillReadingStateScreen(ReadingStateScreen& screen) const;
    bool runReLogin(std::string& userId);
    // MainFrameCommands.cpp
    void setUpCommands();
    // The step-paging commands (MainFramePaging.cpp).
    void setUpPagingCommands();
    // The image view's commands: printing, panel zoom, merged cells and the
    // series panels (MainFrameViewCommands.cpp).
    void setUpViewCommands();
    // The tone curve, index jump and information windows, made once each
    // and kept as children of the frame.
    void setUpToolWindowCommands();
    QDialog* toolWindow(int kind);
    std::array<QDialog*, 3> toolWindows_{};
    void setUpExternalProgramCommands();
    void showPopup(QPointer<HistoryListWnd>& popup, QWidget* pane, int kind, bool extend);

    // Collaborators (not owned).
    QXImageDoc* document_ = nullptr;
    QXImageConf* conf_ = nullptr;
    VMkRequester* server_ = nullptr;
    AddStorageWatchThread::IServerQueries* queries_ = nullptr;
    Logger* logger_ = nullptr;
    std::string userName_;

    // The frame's members.
    std::string m_prevPatientId;
    std::string m_curPatientId;
    std::string m_openAs;
    std::string m_openStudyUid;
    bool m_allClearPending = false;
    std::atomic<bool> m_ready{false};
    std::string m_className;
    std::unique_ptr<NamedMutex> m_readyMutex;
    int m_minTrackWidth = 0;
    int m_minTrackHeight = 0;
    int m_deleteTrash = 0;
    int m_makeSubFolder = 0;
    std::vector<QPointer<QWidget>> m_toolPalettes;
    std::vector<QPointer<QWidget>> m_toolBars;
    QPointer<QWidget> m_wwwlBar;
    QPointer<QWidget> m_panelDivideWnd, m_wndDivideWnd, m_listDivideWnd;
    QPointer<HistoryListWnd> m_historyPopup, m_seriesPopup, m_patientInfoPopup;
    std::int64_t m_lastInputTick = 0;
    unsigned m_autoClearIdleMs = 0;
    unsigned m_autoSaveIntervalMs = 0;
    bool m_menuShownByAlt = false;
    bool m_closing = false;
    std::atomic<bool> m_closeRequested{false};
    std::atomic<bool> m_reclose{false};
    bool m_zaDevizoStarted = false;
    bool m_altKeyDown = false, m_altKeyUsed = false;
    Splitter2Wnd* m_mainSplitter = nullptr;
    Splitter2Wnd* m_thumbSplitter = nullptr;
    Splitter2Wnd* m_historySplitter = nullptr;
    Splitter2Wnd* m_seriesSplitter = nullptr;
    PatientInfoView* m_patientInfoView = nullptr;
    PersonalHistoryView* m_historyView = nullptr;
    ThumListView* m_thumbView = nullptr;
    QXImageView* m_view = nullptr;
    SeriesView* m_seriesView = nullptr;
    // Windows of later parts: null until they come.
    QPointer<QWidget> m_subWindows, m_otherPatientWindows;
    QPointer<QWidget> m_thumbPalette, m_seriesJumpDlg, m_checkImageList;
    QPointer<QWidget> m_patientPalette, m_patientListDlg;
    QPointer<QWidget> m_vorlaReportDlg, m_memoDlg, m_observeMemo;
    QPointer<QWidget> m_glassDlg;
    QPointer<QWidget> m_colorMapPalette, m_toneCurvePalette, m_voiLutPalette;
    QPointer<QWidget> m_asiaroWnd, m_fusionWnd, m_calculateWnd, m_subtractWnd, m_increaseWnd, m_interlaceWnd;
    QPointer<QWidget> m_mirrorWnd, m_passageWnd, m_tagViewDlg, m_infoWindow;
    std::unique_ptr<ReportDlgList> m_reportDlgs;
    QPointer<QWidget> m_zvmReportDlg, m_zvmStageDlg;
    QPointer<QWidget> m_addedStorageLabel;
    QPointer<QWidget> m_shareListDlg;
    QPointer<QWidget> m_studyWindows;
    QPointer<QWidget> m_waveForm;
    QPointer<QObject> m_registration;
    QPointer<QWidget> m_miniBrowser;
    QPointer<QWidget> m_stereoWnd;
    QPointer<QWidget> m_pixelMapDlg, m_profileCurveDlg, m_histogramDlg, m_templatePalette, m_stampPalette;
    QPointer<QWidget> m_voiResultDlg, m_mtvThresholdDlg;
    unsigned m_pagingStartTick = 0, m_pagingElapsedMs = 0, m_framesShown = 0, m_frameIntervalMs = 0;
    int m_frameTimeDivisor = 1;
    int m_pagingIndex = 1;
    bool m_pagingForward = false, m_pagingTurned = false, m_pagingTimersLocked = false, m_pagingNewRun = false;
    int m_zoomIntervalMs = 0;
    bool m_zoomIn = false;
    ImageModel* m_zoomModel = nullptr;
    ImageInfo* m_zoomImage = nullptr;
    double m_zoomStartValue = 0;
    int m_autoPagingTimer = 0, m_zoomTimer = 0, m_frameRateTimer = 0, m_autoClearTimer = 0, m_autoSaveTimer = 0,
        m_addedStorageTimer = 0;
    std::string m_autoSavePath;
    PreLoadThread* m_preLoadThread = nullptr;
    VMkLocalStreamCache* preloadCache_ = nullptr;
    bool m_autoResearch = false;
    int m_autoResearchMinutes = 5;
    int m_autoResearchTimer = 0;
    bool m_studyLoop = false;
    // The five document dialogs (structured reports, key images, clinical
    // data, PDF, ECG), made with their features.
    QPointer<QDialog> m_openSRDlg, m_openKINDlg, m_openCPIDlg, m_openPDFDlg, m_openECGDlg;
    bool m_hasWaveform = false;
    QPointer<QWidget> m_coronaryDlg, m_rvgDlg;
    bool m_keepDelay = false;
    QRect m_monitorInfo;
    QScreen* m_monitorScreen = nullptr;
    QPointer<QWidget> m_similarSeriesResultWnd;
    int m_antMenuTopIndex = -1, m_antMenuSubIndex = -1;
    QPointer<QWidget> m_perfusionGraphDlg, m_perfusionAnalysisWnd, m_perfusionResultDlg;
    bool m_addedStorageTimeSet = false;
    // The patient opened from another program's request.
    PatientInfo* m_openPatient = nullptr;

    // The machinery around them.
    std::map<int, QTimer*> timers_;
    QTimer* commandUpdateTimer_ = nullptr;
    std::unique_ptr<CommandActions> commandActions_;
    std::unique_ptr<CommandEventSink> commandSink_;
    std::unique_ptr<CommandHandlers> commandHandlers_;
    std::unique_ptr<KeyHook> keyHook_;
    int failPane_ = -1;
    bool paneSizesShown_ = false;
    bool paneHooksSet_ = false;

    // The storage watch.
    AddStorageSettings settings_;
    StudyInfo* currentStudy_ = nullptr;
    std::unique_ptr<AddStorageWatchThread> watch_;
    int windowId_ = 0;
    int storageNotices_ = 0;

    // The start-up side.
    std::unique_ptr<MessageEndpoint> endpoint_;
    std::atomic<bool> busy_{false};
    std::atomic<std::int64_t> closeWParam_{0};
    mutable std::mutex receivedLock_;
    std::vector<ReceivedMessage> received_;
    std::unique_ptr<StudyInfoList> openedStudies_;
    bool uidSearchMode_ = false;
    const StudySearchSelection* searchSelection_ = nullptr;

    // ==== Showing studies: series into stacks, layout fitting, layout
    // protocols and document objects (MainFrameShowStudy.cpp,
    // MainFrameSeriesStacks.cpp, MainFrameLayoutFit.cpp,
    // MainFrameDocumentObjects.cpp, MainFrameOpenDocument.cpp,
    // MainFrameClearDisplay.cpp). ============================================
public:
    // The viewer settings the layout reads and writes (not owned).
    QXImageConf* getConf() const { return conf_; }

    // Binds the document, the viewer settings and the view (the frame's
    // central widget from now on) to the frame and to each other.
    void attachViewer(QXImageDoc* document, QXImageConf* conf, QXImageView* view);
    // The opened studies of the first patient become the document's
    // current patient, and its first study is shown.
    bool showOpenedStudies(const StudyInfoList& studies);
    // The same without the showing: the display cleared, the patient
    // installed; the study to show, or null.
    StudyInfo* installOpenedStudies(const StudyInfoList& studies);
    // The study panels: the patient's lines, the patient's studies (the
    // study selected unless in the thumbnail-strip mode) and the study's
    // series as thumbnails.
    void showStudyInPanels(PatientInfo* patient, StudyInfo* study, bool thumbnailStripMode);
    void showStudy(PatientInfo* patient, StudyInfo* study, bool showSeries, const std::string& seriesKey,
                   const std::string& seriesNumber, const std::string& imageKey);
    void showSeriesInStacks(const std::vector<TreeItem*>& items, bool itemsAreStudies, bool expandStudies,
                            int layoutMode, bool alertNonImage);
    void showAsOneStack(const std::vector<TreeItem*>& items, int layoutMode);
    void expandToSeries(std::vector<TreeItem*>& out, int skip, const std::vector<TreeItem*>& items);
    bool fitLayoutToStacks(const ProfileLayout* profile, int newStacks);
    void applyLayoutProtocol(const LayoutProtocol* protocol, StudyInfo* reference);
    void linkRuleWindows(std::vector<QXImageWnd*>& panes, const LayoutRuleList& rules, int source,
                         ImageModel* sourceModel, int depth);
    // The view takes the grid of the viewer settings.
    bool openWaveform(ImageInfo* image);
    bool applyPresentationStates(const ImageInfoList& states);
    // The document takes the object (letting the one before go); its
    // referenced images become one stack in a free visible pane, else in
    // the active pane.
    bool showReferencedImages(std::shared_ptr<DocumentObject> object);
    // A presentation's display items fill the panes in order after the
    // display is cleared and the grid fitted to them.
    bool showPresentation(PresentationObject* object);
    // Opens a local document of a known type in the mini browser (or the
    // desktop's handler), or an http(s) address; anything else is refused.
    bool openDocument(const std::string& pathOrUrl);
    // Clearing the display and the questions before it, as far as the
    // showing needs them.
    bool clearDisplayedStudy(bool keepPatient, bool partial);
    bool confirmSaveAnnotations(bool all, QXImageWnd* pane, int mode);
    bool confirmSaveShutters(bool all, QXImageWnd* pane, int mode);

    // The switches the showing reads on every call from the start-up and
    // common settings; tests fix them.
    struct ShowOptions {
        bool qrAcquisitionConfirm = false;  // [SERVER] QR_ACQUISITION_CONFIRM
        bool firstStackIsSopImage = true;   // [OPTION] FIRSTSTACK_IS_SOPIMAGE
        bool gspsStackConventional = true;  // [OPTION] GSPSSTACK_CONVENTIONAL
        bool viewNonImageAlert = true;      // [OPTION] VIEW_NON_IMAGE_ALERT
        bool lockWindowUpdate = true;       // [MODE] LOCK_WINDOWUPDATE
        bool historyAllSelect = false;      // [HISTORYLIST] ALLSELECT
        bool thumbnailStripMode = true;     // [MODE] VELDAROS_BETA
        bool useMiniBrowser = true;         // USE_MINIBRW
        bool annotationSaving = false;      // the application's annotation saving
        bool shutterSaving = false;
    };
    void setShowOptions(const ShowOptions& options) { fixedShowOptions_ = std::make_unique<ShowOptions>(options); }
    ShowOptions readShowOptions() const;

    // What the showing asks of windows not built yet; each may be empty.
    struct ShowHooks {
        // A numbered message with its style; the answer (IDYES ...).
        std::function<int(int messageId, int style)> messageBox;
        // A document or address for the desktop's handler.
        std::function<bool(const std::string& url)> openUrl;
        // A pane applies presentation states.
        std::function<bool(QXImageWnd* pane, const ImageInfoList& states)> applyStates;
    };
    ShowHooks& showHooks() { return showHooks_; }

    // The messages and commands the showing posted to the frame, newest
    // last (at most kMaxShowPosts).
    struct ShowPost {
        std::uint32_t message = 0;
        std::intptr_t wParam = 0;
    };
    static constexpr std::uint32_t kWmCommand = 0x0111;
    static constexpr std::size_t kMaxShowPosts = 64;
    const std::vector<ShowPost>& showPosts() const { return showPosts_; }
    void clearShowPosts() { showPosts_.clear(); }
    int beepCount() const { return beeps_; }
    bool hasWaveform() const { return m_hasWaveform; }
    // The screening-viewer run of the shown study (set by its launch).
    void setZaDevizoStarted(bool started) { m_zaDevizoStarted = started; }

    // The document dialogs, the waveform window and the mini browser, made
    // on first use and owned by the frame.
    struct ShowWindows;
    ShowWindows& showWindows();
    OpenSRDlg* srDlg();
    OpenKINDlg* kinDlg();
    OpenCPIDlg* cpiDlg();
    OpenPDFDlg* pdfDlg();
    OpenECGDlg* ecgDlg();
    // The posted document-dialog messages 0x444 to 0x448: 111 before the
    // frame is ready (not for 0x448), else 0.
    int onDocumentDialogMessage(std::uint32_t message);
    CWaveForm* waveForm() const;
    MiniBrwDlg* miniBrowser() const;

private:
    void postToSelf(std::uint32_t message, std::intptr_t wParam);
    void postMacro(int number);
    void fillStackBeep();
    int askMessage(int messageId, int style);
    void selectShownModel(ImageModel* model);
    bool fillPane(QXImageWnd* pane, TreeItem* item, int focusIndex);
    // One stack of the images, a series per run of equal Series Instance
    // UID, in the pane.
    bool showImagesInPane(QXImageWnd* pane, const std::vector<ImageInfo*>& images);
    // Whether the first image of a series is of a B plane (its data set
    // read when the record holds none), with the image it references.
    bool readPlaneB(ImageInfo* first, std::string& referenced) const;
    // The profile's panel division for new stacks by the layout mode, and
    // AllStack's models.
    void applyPanelDivision(const ProfileLayout& profile, int newStacks, int layoutMode);
    // Shows the study held back until the frame is on screen (tries every
    // kPendingShowRetryMs, at most kPendingShowTries times, then shows).
    void showPendingStudy(int attempt);
    static constexpr int kPendingShowRetryMs = 50;
    static constexpr int kPendingShowTries = 200;
    std::string pendingShowUid_;

    struct ShowWindowsDeleter {
        void operator()(ShowWindows* windows) const;
    };
    std::unique_ptr<ShowWindows, ShowWindowsDeleter> showWindows_;
    std::unique_ptr<ShowOptions> fixedShowOptions_;
    ShowHooks showHooks_;
    std::vector<ShowPost> showPosts_;
    int beeps_ = 0;
    // ==== end of showing studies =============================================

    // ==== Small windows and outside viewers: the clip memo, the mirror
    // window, the report viewer and the movies (MainFrameOutsideViewers.cpp,
    // MainFrameSmallWindows.cpp). ============================================
public:
    // Opens the study's report in the report system that the settings name
    // (null: the common settings, or those of the study's own server).
    // Every value in the address is percent-encoded. Returns 0.
    int callReportViewer(StudyInfo* study, IniFile* settings = nullptr);
    // The report address of the study for the patient ID and the user (empty:
    // nobody logged in); empty when the report type opens nothing.
    static std::string reportUrl(const StudyInfo& study, const IniFile& settings, const std::string& patientId,
                                 const std::string& userId);
    // Shows the image's movie in its player, the desktop's program for it or
    // the mini browser.
    void playMovie(ImageInfo* image);
    // Asks where to store the image's movie, fetches it from the
    // application server and writes all of it there; false when nothing
    // was saved.
    bool saveMovie(ImageInfo* image);
    // The movie query of the image after the head ("?openMotion",
    // "?getMovie" or empty), every value percent-encoded.
    static std::string movieQuery(const std::string& head, const ImageInfo& image);
    // Shows an address in the mini browser (made on first use); false when
    // the browser cannot show it.
    bool openMiniBrowser(const std::string& address);
    // The clip memo (made on the first MEMO, kept) and the mirror window.
    QWidget* memoDlg() const { return m_memoDlg; }
    QWidget* mirrorWindow() const { return m_mirrorWnd; }

private:
    void setUpSmallWindowCommands();
    // A numbered message with its argument and style; the answer.
    int tellMessage(int messageId, const std::string& arg, int style);
    bool openReportAddress(const std::string& url);
    // ==== end of small windows and outside viewers ===========================
};
