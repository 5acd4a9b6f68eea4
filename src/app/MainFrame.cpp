// Construction, creation and the pane tree of the main frame, its timers
// and the dispatch of the messages and commands posted to it.

#include "app/MainFrame.h"

#include "app/KeyHook.h"
#include "app/base/QXApp.h"
#include "app/commands/CommandHandlers.h"
#include "image/PaletteManager.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "platform/MessageEndpoint.h"
#include "platform/NamedMutex.h"
#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"
#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "ui/CommandActions.h"
#include "ui/CommandEvent.h"
#include "ui/Splitter2Wnd.h"
#include "ui/base/CommandTable.h"
#include "util/AppContext.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"
#include "view/panels/HistoryListWnd.h"
#include "view/windows/PreLoadThread.h"
#include "view/windows/StereoWnd.h"
#include "view/panels/PatientInfoView.h"
#include "view/panels/PersonalHistoryView.h"
#include "view/panels/SeriesView.h"
#include "view/panels/ThumListView.h"
#include "report/widgets/ReportDlgList.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFrameSection = "QXImage";

IniFile* iniFile(int kind)
{
    IAppContext* context = util::appContext();
    return context ? context->getIniFile(kind) : nullptr;
}

std::string readString(const IniFile* ini, const char* section, const char* key, const char* fallback)
{
    return ini ? ini->getString(section, key, fallback) : std::string(fallback);
}

int readInt(const IniFile* ini, const char* section, const char* key, int fallback)
{
    return ini ? ini->getInt(section, key, fallback, 0, 0) : fallback;
}

bool readBool(const IniFile* ini, const char* section, const char* key, bool fallback)
{
    return ini ? ini->getBool(section, key, fallback) : fallback;
}

std::string threadIdText()
{
    std::ostringstream out;
    out << std::hex << std::this_thread::get_id();
    return out.str();
}

// The screen nearest to a point: the one holding it, else the one whose
// geometry is closest.
QScreen* nearestScreen(const QPoint& point)
{
    if (QScreen* at = QGuiApplication::screenAt(point))
        return at;
    QScreen* best = QGuiApplication::primaryScreen();
    long long bestDistance = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const long long dx = point.x() < g.left() ? g.left() - point.x() : std::max(0, point.x() - g.right());
        const long long dy = point.y() < g.top() ? g.top() - point.y() : std::max(0, point.y() - g.bottom());
        const long long distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = screen;
        }
    }
    return best;
}

} // namespace

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent),
      commandHandlers_(std::make_unique<CommandHandlers>()),
      windowId_(WindowRegistry::add(this))
{
    WindowRegistry::setMainWindow(windowId_);
    for (int id : {kAutoPagingTimerId, kFrameRateTimerId, kZoomTimerId, kAutoClearTimerId, kAutoSaveTimerId,
                   kAutoResearchTimerId, kAddedStorageTimerId}) {
        auto* t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, id] { OnTimer(id); });
        timers_.emplace(id, t);
    }
    setUpCommands();
}

MainFrame::~MainFrame()
{
    if (paneHooksSet_) {
        QXImageWnd::Hooks& panes = QXImageWnd::hooks();
        panes.findPlaybackRate = nullptr;
        panes.seriesLoopMode = nullptr;
        panes.isCommandDisabled = nullptr;
    }
    keyHook_.reset();
    stopPreLoadThread();
    // Other programs' requests end before anything they touch goes.
    endpoint_.reset();
    stopWatch();
    if (document_ && document_->getHost() == this)
        document_->setHost(nullptr);
    WindowRegistry::remove(windowId_);
}

void MainFrame::setDocument(QXImageDoc* document)
{
    document_ = document;
    if (document_)
        document_->setHost(this);
}

void MainFrame::log(int level, const std::string& text) const
{
    if (Logger* logger = logger_ ? logger_ : util::appLogger())
        logger->write(level, text);
}

// Creation -------------------------------------------------------------------

bool MainFrame::createFrame()
{
    CreateStruct cs;
    if (!PreCreateWindow(cs))
        return false;
    if (OnCreate(cs) != 0)
        return false;
    // What the panes ask of the frame.
    QXImageWnd::Hooks& panes = QXImageWnd::hooks();
    panes.findPlaybackRate = [this](const ImageInfo& first, int& rate) { return findPagingDelay(first, rate); };
    panes.seriesLoopMode = [this] { return m_studyLoop; };
    panes.isCommandDisabled = [](unsigned command) {
        return CommandTable::isCommandDisabled(static_cast<int>(command));
    };
    paneHooksSet_ = true;
    // The framework's initial update of the view.
    if (m_view) {
        m_view->onInitialUpdate();
        m_view->recalcLayout(true);
    }
    return true;
}

bool MainFrame::PreCreateWindow(CreateStruct& cs)
{
    if (QXApp* app = QXApp::instance())
        m_className = app->getMainFrameClassName();
    const IniFile* previous = iniFile(2);
    const RECT r = previous ? previous->getRect(kFrameSection, "RECT:MAIN", RECT{0, 0, 0, 0}) : RECT{0, 0, 0, 0};
    const int state = readInt(previous, kFrameSection, "WNDSTATE", 1);
    const QRect stored(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (state == 0) {
        cs.rect = stored;
        cs.maximizedArea = false;
        return true;
    }
    QScreen* screen = nearestScreen(QPoint(r.left, r.top));
    if (!screen) {
        cs.rect = stored;
        return true;
    }
    m_monitorScreen = screen;
    m_monitorInfo = screen->availableGeometry();
    cs.rect = m_monitorInfo;
    cs.maximizedArea = true;
    return true;
}

int MainFrame::OnCreate(const CreateStruct& cs)
{
    // 1: the framework's creation: the pane tree and the window other
    // programs find the viewer by.
    if (!OnCreateClient())
        return -1;
    if (!openEndpoint()) {
        destroySplitters();
        return -1;
    }
    if (cs.rect.width() > 0 && cs.rect.height() > 0)
        setGeometry(cs.rect);
    else
        move(cs.rect.topLeft());
    if (m_monitorScreen)
        setScreen(m_monitorScreen);
    // 2
    IniFile* startup = iniFile(1);
    IniFile* common = iniFile(0);
    m_antMenuTopIndex = -1;
    m_antMenuSubIndex = -1;
    // 3
    if (startup)
        PaletteManager::instance().setup(startup);
    // 4
    m_minTrackWidth = 640;
    m_minTrackHeight = 480;
    setMinimumSize(m_minTrackWidth, m_minTrackHeight);
    // 5
    std::string title = cs.windowName.empty() ? std::string("QX tova") : cs.windowName;
    const std::string hospital = readString(common, "HOSPITAL_RULE", "HOSPITAL_NAME", "");
    if (!hospital.empty())
        title += " - " + hospital;
    setWindowTitle(QString::fromStdString(title));
    // 6: no tool bars in this build.
    loadUserMenu();
    // 7
    m_mainSplitter->showSidePane(false);
    if (!conf_ || conf_->showHistoryPanel)
        m_mainSplitter->showSidePane(true);
    // 9-11
    if (QXApp* app = QXApp::instance()) {
        const std::string work = app->getWorkFolder("");
        if (!work.empty())
            removeStartupFolders(work);
    }
    // 8, 12
    applyPaneSizes();
    // 13-15
    readTimerSettings();
    // 16: this program never switches the DICOM listener on.
    // 17
    keyHook_ = std::make_unique<KeyHook>(this);
    // 18
    takeReadyMutex();
    // The stereo window, when the stereo options are on (no step of this
    // program turns them on yet).
    if (IAppContext* context = util::appContext(); context && context->isCommandOptionOn(IAppContext::CommandOption::Stereo)) {
        auto* stereo = new StereoWnd(this, this, [this](QPainter& painter, POINT origin) {
            return m_view && m_view->drawStereoPanes(painter, origin);
        });
        if (stereo->create()) {
            stereo->show();
            m_stereoWnd = stereo;
        } else {
            delete stereo;
        }
    }
    // 19
    log(Logger::kDebug, "MainFrame Created. id:" + threadIdText());
    return 0;
}

void MainFrame::takeReadyMutex()
{
    QXApp* app = QXApp::instance();
    const std::string name = app ? app->getMutexName("QXIMAGE_Ready") : std::string("QXIMAGE_Ready");
    m_readyMutex = std::make_unique<NamedMutex>();
    const NamedMutex::Result result = m_readyMutex->create(name);
    if (result == NamedMutex::Result::Acquired) {
        log(Logger::kDebug, "ready lock " + name + " held");
        return;
    }
    const std::string why = result == NamedMutex::Result::Held
                                ? std::string("held by another viewer")
                                : "cannot be made: " + m_readyMutex->errorText();
    log(Logger::kError, util::getMessage(msg::FailedToCreateMutex_2322, why + " (" + name + ")"));
    m_readyMutex.reset();
    m_closeRequested.store(true);
    postClose();
}

void MainFrame::readTimerSettings()
{
    const IniFile* startup = iniFile(1);
    const IniFile* previous = iniFile(2);
    // 13
    if (readBool(startup, "MODE", "AUTOCLEAR", false)) {
        const int minutes = std::max(1, readInt(startup, "MODE", "AUTOCLEAR:TIME", 10));
        m_autoClearIdleMs = static_cast<unsigned>(minutes) * 60000u;
        m_lastInputTick = QDateTime::currentMSecsSinceEpoch();
        armTimer(kAutoClearTimerId, 1000, m_autoClearTimer);
    }
    // 14
    if (readBool(startup, "MODE", "AUTOSAVE", false)) {
        const int minutes = std::max(1, readInt(startup, "MODE", "AUTOSAVE:TIME", 10));
        m_autoSaveIntervalMs = static_cast<unsigned>(minutes) * 60000u;
        const std::string configured = readString(startup, "MODE", "AUTOSAVE:PATH", ".\\autosave.prs");
        log(Logger::kDebug, "MainFrame::OnCreate(" + std::to_string(__LINE__)
                                + ") time=" + std::to_string(m_autoSaveIntervalMs) + ", path=" + configured);
        QXApp* app = QXApp::instance();
        const std::string path = app ? app->resolveAutoSavePath(configured, "MainFrame::OnCreate") : std::string();
        m_autoSavePath = path;
        if (!path.empty() && m_autoSaveIntervalMs != 0)
            armTimer(kAutoSaveTimerId, static_cast<int>(m_autoSaveIntervalMs), m_autoSaveTimer);
    }
    // 15
    m_autoResearch = readBool(previous, kFrameSection, "AUTORESEARCH", false);
    m_autoResearchMinutes = readInt(previous, kFrameSection, "AUTORESEARCH_MINUTE", 5);
    if (m_autoResearch && m_autoResearchMinutes > 0)
        armTimer(kAutoResearchTimerId, m_autoResearchMinutes * 60000, m_autoResearchTimer);
}

std::string MainFrame::removableWorkPath(const std::string& workFolder, const std::string& path, std::string& reason)
{
    reason.clear();
    const fs::path work = fs::path(FileUtil::removeBackslashes(workFolder)).lexically_normal();
    std::string given = path;
    for (char& c : given)
        if (c == '\\')
            c = '/';
    given = FileUtil::removeBackslashes(given);
    if (given.empty()) {
        reason = "no folder named";
        return {};
    }
    fs::path target = fs::path(given);
    if (target.is_relative())
        target = work / target;
    target = target.lexically_normal();
    while (!target.empty() && !target.has_filename())
        target = target.parent_path();
    const char* home = std::getenv("HOME");
    const fs::path homePath = home && *home ? fs::path(home).lexically_normal() : fs::path();
    if (work.empty() || work == "/" || work == work.root_path() || (!homePath.empty() && work == homePath)) {
        reason = "the work folder is not a private folder";
        return {};
    }
    if (target == "/" || target == target.root_path() || (!homePath.empty() && target == homePath)
        || target == work) {
        reason = "never the work folder itself, home or /";
        return {};
    }
    const fs::path relative = target.lexically_relative(work);
    if (relative.empty() || *relative.begin() == "..") {
        reason = "outside the work folder";
        return {};
    }
    // Every folder from the work folder down to the target's parent must be
    // a real folder; the target itself may be a link (only the link goes).
    fs::path walk = work;
    struct stat st {};
    if (::lstat(walk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = "the work folder is not a folder";
        return {};
    }
    for (auto it = relative.begin(); it != relative.end(); ++it) {
        auto next = it;
        if (++next == relative.end())
            break;
        walk /= *it;
        if (::lstat(walk.c_str(), &st) != 0) {
            reason = "does not exist";
            return {};
        }
        if (!S_ISDIR(st.st_mode)) {
            reason = "reached through a symbolic link or a file";
            return {};
        }
    }
    return target.string();
}

void MainFrame::removeWorkSubfolder(const std::string& workFolder, const std::string& path, int doneMessage,
                                    int failedMessage, int failedLevel)
{
    std::string reason;
    const std::string target = removableWorkPath(workFolder, path, reason);
    if (target.empty()) {
        if (reason != "does not exist")
            log(Logger::kWarning, "start-up folder removal: " + path + " is left alone (" + reason + ")");
        return;
    }
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0)
        return;
    if (S_ISLNK(st.st_mode)) {
        // A link in the folder's place: the link goes, never its target.
        ::unlink(target.c_str());
        log(Logger::kWarning, "start-up folder removal: " + target + " was a symbolic link; only the link went");
        return;
    }
    if (!S_ISDIR(st.st_mode))
        return;
    if (FileUtil::removeFolder(target.c_str())) {
        if (doneMessage)
            log(Logger::kDebug, util::getMessage(static_cast<std::uint32_t>(doneMessage), target));
    } else if (failedMessage) {
        log(failedLevel, util::getMessage(static_cast<std::uint32_t>(failedMessage), target));
    }
}

void MainFrame::removeStartupFolders(const std::string& workFolder)
{
    const IniFile* startup = iniFile(1);
    QXApp* app = QXApp::instance();
    // 9
    removeWorkSubfolder(workFolder, FileUtil::removeBackslashes(workFolder + "observe"),
                        msg::DeletedTheFolderForReportMemo_2317, msg::FailedToDeleteTheFolderFor_2318, Logger::kDebug);
    // 10
    if (!readBool(startup, "DND_OUTPUT", "NOTDEL", false) && app) {
        const std::string dnd = app->getDragImageFolder();
        if (!dnd.empty())
            removeWorkSubfolder(workFolder, dnd, msg::DeletedTheTemporaryFolderForDrag_2319,
                                msg::FailedToDeleteTheTemporaryFolder_2320, Logger::kError);
    }
    // 11
    if (readBool(startup, "SENDIMAGE", "DELETEKEYIMG", false))
        removeWorkSubfolder(workFolder, readString(startup, "SENDIMAGE", "WORKPATH", "C:\\jrv\\QXClient\\KeyImage\\"),
                            msg::DeleteDirectory_2321, 0, Logger::kDebug);
}

void MainFrame::applyPaneSizes()
{
    const IniFile* previous = iniFile(2);
    const int p = readInt(previous, kFrameSection, "PatientInfoWidth", 300);
    const int h = readInt(previous, kFrameSection, "HistoryWidth", 260) + kSplitterBar;
    const int s = readInt(previous, kFrameSection, "SeriesWidth", 200) + kSplitterBar;
    if (m_seriesSplitter) {
        m_seriesSplitter->setSideExtent(h + p);
        if (m_historySplitter)
            m_historySplitter->setSideExtent(p);
        if (m_thumbSplitter)
            m_thumbSplitter->setSideExtent(h + s + p);
    } else {
        if (m_thumbSplitter)
            m_thumbSplitter->setSideExtent(h + p);
        if (m_historySplitter)
            m_historySplitter->setSideExtent(p);
    }
    if (m_mainSplitter)
        m_mainSplitter->applyExtent(true);
}

bool MainFrame::historyAtBottom() const
{
    const IniFile* viewer = conf_ ? conf_->getIniFile() : nullptr;
    return readString(viewer, "HISTORYLIST", "HISTORY_POSITION", "top") == "bottom";
}

int MainFrame::historyHeight() const
{
    const IniFile* viewer = conf_ ? conf_->getIniFile() : nullptr;
    return readInt(viewer, "HISTORYLIST", "HISTORY_HEIGHT", kDefaultHistoryHeight);
}

bool MainFrame::OnCreateClient()
{
    const IniFile* viewer = conf_ ? conf_->getIniFile() : nullptr;
    const bool useSeriesList = readBool(viewer, "OPTION", "USE_SERIESLIST", false);
    const auto make = [this](int index, auto factory) -> Splitter2Wnd::PaneFactory {
        return [this, index, factory](QWidget* parent) -> QWidget* {
            if (failPane_ == index)
                return nullptr;
            return factory(parent);
        };
    };
    bool ok = true;
    // 1: the image view against the history strip.
    m_mainSplitter = new Splitter2Wnd(make(0,
                                           [this](QWidget* parent) {
                                               auto* view = new QXImageView(parent);
                                               view->setDocument(document_);
                                               view->setConf(conf_);
                                               // The media-viewer edition's side windows: off
                                               // unless asked for, while they draw nothing
                                               // but their place (the study panels above the
                                               // view show the patient and the series).
                                               view->setMediaViewerPanels(
                                                   readBool(iniFile(1), "MODE", "MEDIAVIEWER_PANELS", false));
                                               m_view = view;
                                               return static_cast<QWidget*>(view);
                                           }),
                                      nullptr, historyAtBottom() ? Splitter2Wnd::kSideBottom : Splitter2Wnd::kSideTop,
                                      true, kSplitterBar, historyHeight());
    m_mainSplitter->setObjectName("mainSplitter");
    ok = m_mainSplitter->create(this, Splitter2Wnd::kFirstPaneId) && m_mainSplitter->createPanes();
    // 2: in the strip, the list panes against the thumbnail list.
    if (ok) {
        m_thumbSplitter = new Splitter2Wnd(make(1,
                                                [this](QWidget* parent) {
                                                    m_thumbView = new ThumListView(parent);
                                                    return static_cast<QWidget*>(m_thumbView);
                                                }),
                                           nullptr, Splitter2Wnd::kSideLeft, false, kSplitterBar, 260);
        m_thumbSplitter->setObjectName("thumbSplitter");
        ok = m_thumbSplitter->create(m_mainSplitter, m_mainSplitter->getSidePaneId()) && m_thumbSplitter->createPanes();
    }
    // 3: the series list, when used.
    Splitter2Wnd* historyParent = m_thumbSplitter;
    if (ok && useSeriesList) {
        m_seriesSplitter = new Splitter2Wnd(make(2,
                                                 [this](QWidget* parent) {
                                                     m_seriesView = new SeriesView(parent);
                                                     return static_cast<QWidget*>(m_seriesView);
                                                 }),
                                            nullptr, Splitter2Wnd::kSideLeft, false, kSplitterBar, 200);
        m_seriesSplitter->setObjectName("seriesSplitter");
        ok = m_seriesSplitter->create(m_thumbSplitter, m_thumbSplitter->getSidePaneId())
          && m_seriesSplitter->createPanes();
        historyParent = m_seriesSplitter;
    }
    // 4: patient information against personal history.
    if (ok) {
        m_historySplitter = new Splitter2Wnd(make(4,
                                                  [this](QWidget* parent) {
                                                      m_historyView = new PersonalHistoryView(parent);
                                                      return static_cast<QWidget*>(m_historyView);
                                                  }),
                                             make(3,
                                                  [this](QWidget* parent) {
                                                      m_patientInfoView = new PatientInfoView(parent);
                                                      return static_cast<QWidget*>(m_patientInfoView);
                                                  }),
                                             Splitter2Wnd::kSideLeft, false, kSplitterBar, 300);
        m_historySplitter->setObjectName("historySplitter");
        ok = m_historySplitter->create(historyParent, historyParent->getSidePaneId())
          && m_historySplitter->createPanes();
    }
    if (!ok) {
        log(Logger::kError, "MainFrame::OnCreateClient: a pane of the frame cannot be made");
        destroySplitters();
        return false;
    }
    setCentralWidget(m_mainSplitter);
    return true;
}

void MainFrame::destroySplitters()
{
    // The outermost splitter owns the others and every pane.
    for (Splitter2Wnd* s : {m_historySplitter, m_seriesSplitter, m_thumbSplitter})
        if (s && !s->parent())
            delete s;
    if (m_mainSplitter) {
        if (centralWidget() == m_mainSplitter)
            takeCentralWidget();
        delete m_mainSplitter;
    }
    m_mainSplitter = m_thumbSplitter = m_historySplitter = m_seriesSplitter = nullptr;
    m_view = nullptr;
    m_thumbView = nullptr;
    m_patientInfoView = nullptr;
    m_historyView = nullptr;
    m_seriesView = nullptr;
}

void MainFrame::setReady(bool ready)
{
    // Start-up sets it once; nothing in the program resets it.
    m_ready.store(ready);
}

bool MainFrame::postToSelf(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
{
    return WindowRegistry::post(windowId_, message, wParam, lParam);
}

void MainFrame::stopPreLoadThread()
{
    if (!m_preLoadThread)
        return;
    // Bounded: a thread held up on a slow medium is left to end by itself.
    m_preLoadThread->stop(kPreLoadStopWaitMs, logger_ ? logger_ : util::appLogger());
    m_preLoadThread = nullptr;
}

void MainFrame::startPreLoadThread()
{
    stopPreLoadThread();
    if (preloadCache_)
        m_preLoadThread = PreLoadThread::start(preloadCache_);
}

bool MainFrame::isShownModalDialog() const
{
    for (const QPointer<QDialog>* d : {&m_openSRDlg, &m_openKINDlg, &m_openCPIDlg, &m_openPDFDlg, &m_openECGDlg})
        if (!d->isNull())
            return true;
    return false;
}

void MainFrame::closeModalDialog()
{
    for (QPointer<QDialog>* d : {&m_openSRDlg, &m_openKINDlg, &m_openCPIDlg, &m_openPDFDlg, &m_openECGDlg})
        if (QObject* dialog = d->data())
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
}

// Timers ------------------------------------------------------------------------

void MainFrame::armTimer(int timerId, int intervalMs, int& member)
{
    QTimer* t = timer(timerId);
    if (!t)
        return;
    t->start(intervalMs);
    member = timerId;
}

QTimer* MainFrame::timer(int timerId) const
{
    const auto it = timers_.find(timerId);
    return it == timers_.end() ? nullptr : it->second;
}

bool MainFrame::isTimerArmed(int timerId) const
{
    const QTimer* t = timer(timerId);
    return t && t->isActive();
}

int MainFrame::timerInterval(int timerId) const
{
    const QTimer* t = timer(timerId);
    return t ? t->interval() : 0;
}

void MainFrame::OnTimer(int timerId)
{
    // The other timers' work comes with the frame's timer handling.
    if (timerId == kAutoSaveTimerId)
        autoSave();
}

// Events ---------------------------------------------------------------------------

bool MainFrame::event(QEvent* e)
{
    if (e->type() == QEvent::Show && !paneSizesShown_) {
        // The columns get their widths once the panes have their first
        // sizes.
        paneSizesShown_ = true;
        QMetaObject::invokeMethod(this, [this] { applyPaneSizes(); }, Qt::QueuedConnection);
    }
    if (e->type() == CommandEvent::eventType()) {
        executeCommand(static_cast<CommandEvent*>(e)->commandId());
        return true;
    }
    if (e->type() == WindowMessageEvent::eventType()) {
        const auto* m = static_cast<WindowMessageEvent*>(e);
        switch (m->message()) {
        case AddStorageWatchThread::kStorageAddedMessage:
            // The snapshot travels with the message and goes with it.
            onStorageAdded(m->attachment().get());
            return true;
        case kCloseRequest:
            onCloseReq(m->wParam());
            return true;
        case kCloseToolWindow:
            closeToolWindow(static_cast<int>(m->wParam()));
            return true;
        case kKeyHookMessage: {
            const auto* keys = static_cast<const KeyHook::Modifiers*>(m->attachment().get());
            onKeyHook(m->wParam(), m->lParam(), keys && keys->shift, keys && keys->ctrl, keys && keys->alt);
            return true;
        }
        default:
            if (m->message() >= 0x444 && m->message() <= 0x448) {
                onDocumentDialogMessage(m->message());
                return true;
            }
            break;
        }
    }
    return QMainWindow::event(e);
}
