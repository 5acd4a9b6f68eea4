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
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Logger;
class MessageEndpoint;
class NamedMutex;
class QXImageDoc;
class QXImageView;
class StudyInfo;
class StudyInfoList;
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
};
