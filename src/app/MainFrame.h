#pragma once

// The main window. So far the least of it that the storage watch needs: it
// is the registry's main window, starts and re-times the watch thread for
// the shown patient's main study as the [ADDSTORAGE_INFO] settings say,
// and takes the added series the thread posts into the document.

#include "server/AddStorageWatchThread.h"
#include "settings/AddStorageSettings.h"

#include <QMainWindow>

#include <memory>
#include <string>

class Logger;
class QXImageDoc;
class StudyInfo;
class VMkRequester;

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

protected:
    bool event(QEvent* event) override;

private:
    void stopWatch();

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
};
