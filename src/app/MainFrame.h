#pragma once

// The main window. So far the least of it that the storage watch and the
// start-up need: it is the registry's main window, starts and re-times the
// watch thread for the shown patient's main study as the [ADDSTORAGE_INFO]
// settings say, and takes the added series the thread posts into the
// document. At start-up it listens as the viewer's window for other
// programs, holds the ready mutex, runs the start-up request and, once
// ready, opens what a second start hands over; a close request that comes
// before it is ready is remembered for the application to repeat.

#include "server/AddStorageWatchThread.h"
#include "settings/AddStorageSettings.h"

#include <QMainWindow>

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DocumentObject;
class ImageInfo;
class ImageInfoList;
class ImageModel;
class LayoutProtocol;
class LayoutRuleList;
class Logger;
class MessageEndpoint;
class NamedMutex;
class OpenCPIDlg;
class OpenECGDlg;
class OpenKINDlg;
class OpenPDFDlg;
class OpenSRDlg;
class PatientInfo;
class PresentationObject;
class ProfileLayout;
class QXImageConf;
class QXImageWnd;
class CWaveForm;
class MiniBrwDlg;
class QXImageDoc;
class QXImageView;
class StudyInfo;
class StudyInfoList;
class TreeItem;
class VMkRequester;
namespace util {
struct WindowMessage;
}

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    // Not owned. Without a server connection nothing is watched.
    void setDocument(QXImageDoc* document) { document_ = document; }
    QXImageDoc* getDocument() const { return document_; }
    void setServerConnection(VMkRequester* server, AddStorageWatchThread::IServerQueries* queries);
    void setLogger(Logger* logger) { logger_ = logger; }
    void setUserName(std::string name) { userName_ = std::move(name); }
    void setAddStorageSettings(const AddStorageSettings& settings) { settings_ = settings; }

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

    // Start-up side ----------------------------------------------------------

    // Copy-data answers while the frame cannot take a request.
    static constexpr std::int64_t kNotReady = 111;
    static constexpr std::int64_t kBusy = 114;
    static constexpr std::int64_t kListOpened = 100;
    static constexpr std::uint32_t kShowImageRequest = 1038;
    static constexpr std::uint32_t kForwardedMessage = 1042;
    static constexpr std::uint32_t kOpenFileList = 1046;
    static constexpr std::uint32_t kCloseRequest = 0x408;
    // The longest file list a request may name.
    static constexpr std::size_t kMaxListBytes = 16u << 20;

    // The view the frame shows (owned by the frame as its central widget).
    void setView(QXImageView* view);
    QXImageView* getImageView() const { return view_; }
    // Listens as the window of the class and holds the ready mutex; false
    // (logged) when either fails.
    bool create(const std::string& className, const std::string& readyMutexName);
    // Runs the start-up request: "/File <path> /PathKey <key>" opens the
    // folder or file when the key is the path's; anything else opens
    // nothing.
    void afterCreate(const std::string& commandLine);
    // From now on requests of other programs are taken.
    void setReady(bool ready);
    bool isReady() const { return ready_.load(); }
    // A close asked for before the frame was ready: whether, and whether it
    // came as the close request (0x408, with its wParam).
    bool reclose() const { return reclose_.load(); }
    bool closeRequested() const { return closeRequested_.load(); }
    std::int64_t closeRequestWParam() const { return closeWParam_.load(); }
    void postClose();
    // The close request: bit 0 of wParam resets the stored placements at
    // exit, bit 1 drops the previous-value ini; then the frame closes.
    void onCloseReq(std::int64_t wParam);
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

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void stopWatch();
    std::int64_t onOtherProgram(const util::WindowMessage& message);
    bool openPaths(const std::vector<std::string>& folders, const std::vector<std::string>& files);
    void runRequest(const std::string& commandLine);

    QXImageDoc* document_ = nullptr;
    VMkRequester* server_ = nullptr;
    AddStorageWatchThread::IServerQueries* queries_ = nullptr;
    Logger* logger_ = nullptr;
    std::string userName_;
    AddStorageSettings settings_;
    StudyInfo* currentStudy_ = nullptr;
    std::unique_ptr<AddStorageWatchThread> watch_;
    int windowId_ = 0;
    int storageNotices_ = 0;

    QXImageView* view_ = nullptr;
    std::unique_ptr<MessageEndpoint> endpoint_;
    std::unique_ptr<NamedMutex> readyMutex_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> busy_{false};
    std::atomic<bool> reclose_{false};
    std::atomic<bool> closeRequested_{false};
    std::atomic<std::int64_t> closeWParam_{0};
    mutable std::mutex receivedLock_;
    std::vector<ReceivedMessage> received_;
    std::unique_ptr<StudyInfoList> openedStudies_;

    // ==== Showing studies: series into stacks, layout fitting, layout
    // protocols and document objects (MainFrameShowStudy.cpp,
    // MainFrameSeriesStacks.cpp, MainFrameLayoutFit.cpp,
    // MainFrameDocumentObjects.cpp, MainFrameOpenDocument.cpp,
    // MainFrameClearDisplay.cpp). ============================================
public:
    // The viewer settings the layout reads and writes (not owned).
    void setConf(QXImageConf* conf) { conf_ = conf; }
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
    void updateLayout();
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

    std::string m_curPatientId;
    std::string m_prevPatientId;
    bool m_hasWaveform = false;
    bool m_zaDevizoStarted = false;
    // The document dialogs, the waveform window and the mini browser, made
    // on first use and owned by the frame.
    struct ShowWindows;
    ShowWindows& showWindows();
    OpenSRDlg* srDlg();
    OpenKINDlg* kinDlg();
    OpenCPIDlg* cpiDlg();
    OpenPDFDlg* pdfDlg();
    OpenECGDlg* ecgDlg();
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
    QXImageConf* conf_ = nullptr;
    std::unique_ptr<ShowOptions> fixedShowOptions_;
    ShowHooks showHooks_;
    std::vector<ShowPost> showPosts_;
    int beeps_ = 0;
    // ==== end of showing studies =============================================
};
