// The start-up side of the main frame: its window for other programs, the
// start-up request, the close request and what a second start hands over.

#include "app/MainFrame.h"

#include "view/imageview/QXImageView.h"
#include "app/base/AppUidSources.h"
#include "app/base/QXApp.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/SeriesInfo.h"
#include "model/load/DicomFileLoadUtil.h"
#include "platform/MessageEndpoint.h"
#include "platform/NamedMutex.h"
#include "platform/PathKey.h"
#include "platform/RuntimeFolder.h"
#include "platform/WindowMessage.h"
#include "platform/WindowRegistry.h"
#include "util/Language.h"
#include "util/Logger.h"

#include <QCloseEvent>
#include <QMetaObject>

#include <cerrno>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isFolderPath(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A list file of this user, a regular file (no link), of a bounded size.
bool readListFile(const std::string& path, std::size_t limit, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
           && static_cast<std::size_t>(st.st_size) <= limit;
    if (ok) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
    }
    ::close(fd);
    return ok;
}

} // namespace

bool MainFrame::openEndpoint()
{
    // Other programs find the running viewer by the frame's class name. The
    // single-instance lock is held by now, so a socket left there is no
    // live viewer's.
    if (m_className.empty())
        return true;
    endpoint_ = std::make_unique<MessageEndpoint>(
        [this](const util::WindowMessage& m) { return onOtherProgram(m); }, logger_);
    if (!endpoint_->listen(m_className)) {
        log(Logger::kError, "cannot listen as " + m_className + ": " + endpoint_->errorText());
        endpoint_.reset();
        return false;
    }
    return true;
}

void MainFrame::postClose()
{
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void MainFrame::onCloseReq(std::int64_t wParam)
{
    if (!isReady()) {
        // Start-up repeats it when the frame is ready.
        m_closeRequested.store(true);
        closeWParam_.store(wParam);
        m_reclose.store(true);
        log(Logger::kDebug, "MainFrame::onCloseReq(" + std::to_string(__LINE__)
                                + ") ... includeing initinstance rightnow... return.");
        return;
    }
    if (QXApp* app = QXApp::instance()) {
        if (wParam & 1)
            app->checkWindowRectsAtExit = true;
        if (wParam & 2)
            app->deletePreviousValueIniAtExit = true;
    }
    m_closeRequested.store(true);
    close();
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    if (!isReady()) {
        // Start-up is still running: the close comes again at its end.
        m_reclose.store(true);
        log(Logger::kDebug, "\t... includeing initinstance rightnow... return.");
        event->ignore();
        return;
    }
    m_closing = true;
    saveCloseState();
    QMainWindow::closeEvent(event);
}

std::vector<MainFrame::ReceivedMessage> MainFrame::receivedMessages() const
{
    std::lock_guard<std::mutex> guard(receivedLock_);
    return received_;
}

std::int64_t MainFrame::onOtherProgram(const util::WindowMessage& m)
{
    // On the endpoint's thread: record, answer, and hand the work to the
    // frame's own thread.
    ReceivedMessage r{m.kind, m.code, m.wParam, m.lParam, std::string(m.copyDataText())};
    {
        std::lock_guard<std::mutex> guard(receivedLock_);
        received_.push_back(r);
    }
    log(Logger::kDebug, "message kind " + std::to_string(m.kind) + " code " + std::to_string(m.code)
                                           + " wParam " + std::to_string(m.wParam) + " text [" + r.text + "]");
    if (m.kind == util::WindowMessage::kCopyData) {
        if (!isReady())
            return kNotReady;
        if (busy_.load())
            return kBusy;
        if (m.code == kShowImageRequest) {
            const std::string text = r.text;
            QMetaObject::invokeMethod(this, [this, text] { runRequest(text); }, Qt::QueuedConnection);
            return 1;
        }
        if (m.code == kOpenFileList) {
            const std::string path = r.text;
            QMetaObject::invokeMethod(this, [this, path] { openFileList(path); }, Qt::QueuedConnection);
            return kListOpened;
        }
        return 0;
    }
    if (m.code == kCloseRequest) {
        const std::int64_t wParam = m.wParam;
        QMetaObject::invokeMethod(this, [this, wParam] { onCloseReq(wParam); }, Qt::QueuedConnection);
        return 0;
    }
    return 0;
}

void MainFrame::afterCreate(const std::string& commandLine)
{
    runRequest(commandLine);
}

void MainFrame::runRequest(const std::string& commandLine)
{
    std::vector<std::string> args;
    util::splitCommandLine(args, commandLine.c_str());
    std::string path;
    std::string key;
    bool hasFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "/File" && i + 1 < args.size()) {
            path = args[++i];
            hasFile = true;
        } else if (args[i] == "/PathKey" && i + 1 < args.size()) {
            key = args[++i];
        }
    }
    if (!hasFile) {
        if (!commandLine.empty() && !util::isLanguageSwitchOnly(commandLine.c_str()) && logger_)
            logger_->write(Logger::kDebug, "start-up request not handled here: " + commandLine);
        return;
    }
    // Only a path another program of the family named opens.
    const std::string expected = util::makePathKey(path);
    if (expected.empty() || key != expected) {
        if (logger_)
            logger_->write(Logger::kError, "wrong path key for " + path + ": nothing opened");
        return;
    }
    openPath(path);
}

bool MainFrame::openPath(const std::string& path)
{
    if (isFolderPath(path))
        return openPaths({path}, {});
    return openPaths({}, {path});
}

bool MainFrame::openFileList(const std::string& listPath)
{
    std::string text;
    if (!readListFile(listPath, kMaxListBytes, text)) {
        if (logger_)
            logger_->write(Logger::kError, "cannot read the file list " + listPath);
        return false;
    }
    std::vector<std::string> files;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            files.push_back(line);
    }
    return openPaths({}, files);
}

bool MainFrame::openPaths(const std::vector<std::string>& folders, const std::vector<std::string>& files)
{
    auto list = std::make_unique<StudyInfoList>(true);
    std::vector<std::string> opened;
    bool ok = false;
    setBusy(true);
    {
        DicomFileLoadUtil loader;
        if (QXApp* app = QXApp::instance()) {
            loader.setTagDic(app->getTagDic());
            connectUidSearch(loader, *app, uidSearchMode_, searchSelection_);
        }
        for (const std::string& f : folders)
            loader.addFolder(f);
        for (const std::string& f : files)
            loader.addFile(f);
        ok = loader.loadStudies(*list, opened);
    }
    setBusy(false);
    int series = 0;
    int images = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        StudyInfo* study = list->at(i);
        for (int s = 0; s < study->getChildCount(); ++s)
            if (auto* one = dynamic_cast<SeriesInfo*>(study->getChild(unsigned(s)))) {
                ++series;
                images += one->getImageCount();
            }
    }
    if (logger_)
        logger_->write(Logger::kMessage, std::string(ok ? "opened" : "failed to open") + ": "
                                             + std::to_string(list->size()) + " studies, " + std::to_string(series)
                                             + " series, " + std::to_string(images) + " images");
    if (!ok)
        return false;
    startPreLoadThread();
    // The document takes copies: the frame keeps what it opened.
    showOpenedStudies(*list);
    if (!openedStudies_)
        openedStudies_ = std::move(list);
    else
        for (std::size_t i = 0; i < list->size(); ++i)
            openedStudies_->add(list->at(i)->clone(true));
    return true;
}
