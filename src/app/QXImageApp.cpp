// The application object and its start-up sequence.

#include "app/QXImageApp.h"

#include "analysis/PerfusionAnalysisROIClip.h"
#include "annotation/AntClip.h"
#include "app/CLocalPrintHelper.h"
#include "app/LocalPrintConf.h"
#include "app/MainFrame.h"
#include "app/QXImageAppResources.h"
#include "app/base/LoginInfo.h"
#include "image/InterpolationModes.h"
#include "model/ImageDataService.h"
#include "model/StudyUpdateFields.h"
#include "model/document/ImageModel.h"
#include "model/document/StackDisplaySettings.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackProfileSettings.h"
#include "platform/ModuleInfo.h"
#include "platform/ProcMonUtil.h"
#include "platform/WindowMessage.h"
#include "platform/WindowRegistry.h"
#include "server/ServerDB.h"
#include "server/ServerImageDataService.h"
#include "server/VMkLocalStreamCache.h"
#include "settings/IniFile.h"
#include "settings/IniFileManager.h"
#include "settings/LanguageChoice.h"
#include "settings/MovieSettings.h"
#include "settings/StartupImageOptions.h"
#include "settings/config/ConfTable.h"
#include "settings/config/QXAppConfHost.h"
#include "settings/config/QXImageConf.h"
#include "settings/localdb/LocalDB.h"
#include "ui/CBitmapEx.h"
#include "ui/WindowUtil.h"
#include "ui/base/CommandTable.h"
#include "ui/base/DragPayload.h"
#include "util/CManager.h"
#include "util/CReplacement.h"
#include "util/FileUtil.h"
#include "util/Language.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ResourceLibrary.h"
#include "util/StudyTextUtil.h"
#include "util/SystemUtil.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"
#include "view/base/OverlayFontList.h"
#include "view/base/OverlayLuaScript.h"
#include "view/base/ViewConfTables.h"
#include "view/base/ViewContext.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/PaneSettings.h"
#include "view/pane/QXImageWnd.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"
#include "view/windows/RunZadirurOvizoDocHook.h"

#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::atomic<QXImageApp*> runningViewer{nullptr};

constexpr const char* kDragFormatNames[4] = {"JRV_QXIMAGE_DND_COPY", "JRV_QXIMAGE_DND_GRIP",
                                             "JRV_QXIMAGE_DND_FUSION", "JRV_QXIMAGE_DND_STEREO"};

std::uint32_t tickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The process-wide objects of the program's own that are built before
// start-up, in their fixed order; none reads a setting or a file.
void buildProcessTables()
{
    (void)DrawUtil::interpolationModes();
    (void)StudyUpdateFields::table();
}

} // namespace

QXImageApp::QXImageApp() : QXImageApp(1, 1) {}

QXImageApp::QXImageApp(int standaloneFlag, int mediaViewerFlag)
    : QXApp(standaloneFlag, mediaViewerFlag),
      antClip(std::make_unique<AntClip>()),
      shutterClip(std::make_unique<AntClip>()),
      roiClip(std::make_unique<PerfusionAnalysisROIClip>()),
      localPrint(std::make_unique<CLocalPrintHelper>()),
      resources(std::make_unique<QXImageAppResources>())
{
    optionSwitches[42] = 1;
    optionSwitches[46] = 1;
    // The English table is active until start-up chooses the language; the
    // fat-report texts keep its wording.
    fatReportFailureTexts.fill(util::getMessage(msg::FailedToCreateVisceralFatCT_2075));
    buildProcessTables();
    // The settings own the views' tables (keys, gestures, overlay fonts and
    // scripts): their makers are known before anything loads them.
    registerViewConfTables();
    RunZadirurOvizoDocHook::install();
    conf = std::make_unique<QXImageConf>();
    confHost = std::make_unique<QXAppConfHost>(*this);
    conf->setHost(confHost.get());
    // Biplane pairs belong to the server flavour only.
    conf->appStandalone = getStandalone() != 0 || getMediaViewer() != 0;
    runningViewer.store(this);
}

QXImageApp::~QXImageApp()
{
    ImageModel::profileSettings().seriesProfile = nullptr;  // it reaches this object
    if (!exited_)
        ExitInstance();
    ViewContext::setMainFrame(nullptr);
    ViewContext::setConf(nullptr);
    mainFrame.reset();
    document.reset();
    releaseImageData();
    antClip.reset();
    roiClip.reset();
    closePerfusionAnalysisLog();
    shutterClip.reset();
    localDb.reset();
    autoSaveState.reset();
    localPrint.reset();
    ImageModel::displaySettings().fusionLuts = nullptr;  // they go with the configuration
    conf.reset();
    confHost.reset();
    languageLibrary.reset();
    resources.reset();
    if (runningViewer.load() == this)
        runningViewer.store(nullptr);
}

QXImageApp* QXImageApp::current()
{
    return runningViewer.load();
}

void QXImageApp::log(int level, const std::string& text) const
{
    if (logger)
        logger->write(level, text);
}

void QXImageApp::debugOutput(const std::string& text) const
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void QXImageApp::showStartupError(const std::string& text)
{
    log(Logger::kError, text);
    // The offscreen platform has nobody to press OK.
    if (QGuiApplication::instance() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(util::getModuleName()),
                        QString::fromStdString(text), QMessageBox::Ok);
        box.exec();
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

bool QXImageApp::InitInstance(const std::string& commandLine)
{
    QXApp::setInstance(this);
    commandLine_ = commandLine;
    const bool ok = runStartup();
    if (!ok && startupEnd_ == StartupEnd::None)
        startupEnd_ = StartupEnd::Failed;
    return ok;
}

bool QXImageApp::runStartup()
{
    // 1
    step_ = 1;
    startTick = tickCount();
    debugOutput("QXImageApp::InitInstance PID[" + std::to_string(::getpid()) + "] >>>>>>> start");
    // 2
    step_ = 2;
    if (!QXApp::InitInstance(commandLine_))
        return false;
    // 3
    step_ = 3;
    antClip = std::make_unique<AntClip>(logger.get());
    // 4, 5
    step_ = 4;
    if (!connectServer(true, true))
        return false;
    step_ = 5;
    loadServerProfiles();
    loadDicomWebSettings(0, 1);
    // 6
    step_ = 6;
    IniFile* startup = getIniFile(1);
    IniFile* common = getIniFile(0);
    if (!startup || !common)
        return false;
    // 7
    step_ = 7;
    applyHttpsSettings();
    applyXJpegThumbnailOptions();
    applyThumbnailRetrievalType();
    applyWadoTransferSyntaxes();
    // 8: reads of settings files need no retries here (no sharing
    // violations); the ini layer logs through the process log.
    step_ = 8;
    IniFile::setLogger(logger.get());
    // 9 to 12
    step_ = 9;
    chooseLanguage();
    step_ = 12;
    initCharacterSets();
    // 13
    step_ = 13;
    if (!singleInstanceCheck())
        return false;
    // 14
    step_ = 14;
    if (!getLoginInfo()->openLoginSharedMem()) {
        showStartupError(util::getMessage(msg::StartFromQXClientExe_2023));
        return false;
    }
    // 15 to 19: OLE, the rich edit and ActiveX hosts, the OpenGL library and
    // the socket library have nothing to start here.
    step_ = 15;
    log(Logger::kDebug, "OLE: nothing to initialise");
    step_ = 16;
    log(Logger::kDebug, "rich edit: nothing to initialise");
    step_ = 17;
    log(Logger::kDebug, "ActiveX hosting: nothing to initialise");
    step_ = 18;
    isWow64 = isWow64Process();
    viewFlags[1] = isWow64 ? 1 : 0;
    log(Logger::kDebug, "OpenGL: drawn through Qt, no library to load");
    step_ = 19;
    log(Logger::kDebug, "sockets: nothing to initialise");
    // 20
    step_ = 20;
    if (!loadPreviousValueIni("QXImage", true))
        return false;
    previousValueLoaded_ = true;
    loadTagDic(kTagDicResource);
    if (!getIniFile(2))
        return false;
    // 21: the other modules' texts follow the table through their
    // refreshers.
    step_ = 21;
    conf->loadLocalizedDefaults();
    // 22
    step_ = 22;
    loadListExtensions(common);
    ServerDB::loadServiceFilter(nullptr, nullptr, startup);
    MFCUtil::loadForegroundSetting(*startup);
    // 23
    step_ = 23;
    manualUrl = common->getString("MANUAL", "URL", "");
    historyUrl = common->getString("MANUAL", "HISTORY", "");
    configProfileUrl = common->getString("MANUAL", "CONFIGPROFILE_URL", "");
    optionSwitches[0] = startup->getBool("MODE", "ACTIVEIMEOFF", false) ? 1 : 0;
    betaMode = startup->getBool("MODE", "MERIDAL_BETA", true);
    keepHighBitAeTitles.clear();
    util::splitString(keepHighBitAeTitles, common->getString("OPTION", "DONTREMOVE_HIGHBIT_AELIST", ""), ",");
    // 24
    step_ = 24;
    emptyCacheFolder();
    // 25 to 27
    step_ = 25;
    readStartupOptions();
    // 28
    step_ = 28;
    for (int i = 0; i < 4; ++i)
        clipboardFormats[i] = MFCUtil::dragFormatMimeType(kDragFormatNames[i]);
    // 29
    step_ = 29;
    if (!conf->load()) {
        showStartupError(util::getMessage(msg::FailedToAcquireTheUserSetting_2027));
        return false;
    }
    confLoaded_ = true;
    // The stacks and the renderer read their part of the viewer settings;
    // the stacks draw their decorations through the renderer.
    if (const IniFile* viewerIni = conf->getIniFile()) {
        ImageModel::settings().read(*viewerIni, scanPositionSyncOption);
        ImageDrawer::settings().load(*viewerIni);
        QXImageWnd::settings().load(*viewerIni);
        // No catheter-examination switch in this program: no biplane keys.
        ImageModel::profileSettings().read(*viewerIni, false);
    }
    // Fusion LUTs are looked up in the configuration's colour maps.
    ImageModel::displaySettings().fusionLuts = conf->colorMaps.get();
    ImageModel::displaySettings().dsaInitRate = conf->dsaInitRate;
    ImageModel::displaySettings().dsaInitIntercept = conf->dsaInitIntercept;
    ImageModel::profileSettings().seriesProfile = [this](SeriesInfo& series, bool keepOrder) {
        return conf ? conf->getSeriesProfile(&series, keepOrder) : nullptr;
    };
    // The overlay texts draw with the viewer settings' fonts by pane size,
    // from the settings' overlay font (its default when the ini names none),
    // and run the settings' overlay script.
    ImageDrawerSettings& drawing = ImageDrawer::settings();
    drawing.fontList = conf->getOwnedTable<OverlayFontList>(ConfTableId::overlayFonts);
    drawing.overlayScript = conf->getOwnedTable<OverlayLuaScript>(ConfTableId::overlayScript);
    if (!drawing.overlayFont && conf->overlayFont)
        drawing.overlayFont = std::make_unique<QFont>(*conf->overlayFont);
    ImageDrawer::registerStackDrawerFactory();
    viewerTempFolder_ = conf->tempFolder;
    // 30
    step_ = 30;
    if (getUserLevel() == LoginInfo::kGuest && !conf->guestSaveAnt)
        optionSwitches[kAnnotationSavingSwitch] = 0;
    // 31
    step_ = 31;
    localPrint->init();
    if (!LocalPrintConf::initial()) {
        showStartupError(util::getMessage(msg::FailedToConfigureLocalPrintingClosing_2028));
        return false;
    }
    // 32
    step_ = 32;
    lockWindowUpdate = startup->hasKey("MODE", "LOCK_WINDOWUPDATE")
                           ? startup->getBool("MODE", "LOCK_WINDOWUPDATE", true)
                           : common->getBool("MODE", "LOCK_WINDOWUPDATE", true);
    // 33
    step_ = 33;
    openAutoSaveState();
    // 34
    step_ = 34;
    optionSwitches[kCardiacSwitchFirst] = cardiacWindowSwitches[0] ? 1 : 0;
    optionSwitches[kCardiacSwitchFirst + 1] = cardiacWindowSwitches[1] ? 1 : 0;
    // 35
    step_ = 35;
    loadResources();
    // 36, 37: drawing needs no library start; no browser emulation.
    step_ = 36;
    log(Logger::kDebug, "GDI+: drawn through Qt, nothing to start");
    step_ = 37;
    log(Logger::kDebug, "browser emulation: not used");
    // 38
    step_ = 38;
    if (instanceMutexHolder)
        monitorStarted_ = instanceMutexHolder->startMonitor();
    // 39, 40
    step_ = 39;
    if (!createMainWindow())
        return false;
    // 41
    step_ = 41;
    if (!viewerTempFolder_.empty()) {
        const std::string weblist = FileUtil::addBackslash(viewerTempFolder_) + "weblist";
        std::error_code ec;
        struct stat st {};
        if (::lstat(weblist.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            for (const auto& entry : fs::directory_iterator(weblist, ec))
                if (!entry.is_directory(ec) || entry.is_symlink(ec))
                    FileUtil::removeFile(entry.path().string());
    }
    // 42: no renderer to register.
    step_ = 42;
    log(Logger::kDebug, "renderer: nothing to register");
    // 43
    step_ = 43;
    mainFrame->afterCreate(commandLine_);
    // 44
    step_ = 44;
    placeMainWindow();
    // 45
    step_ = 45;
    if (autoSaveState)
        WindowRegistry::post(mainFrame->windowId(), kRestoreAutosaveMessage, 0, 0);
    else if (commandLine_.empty() || util::isLanguageSwitchOnly(commandLine_.c_str()))
        MFCUtil::postToWindow(getClientFrameClassName(), kForwardedMessage, 1, 0);
    // 46
    step_ = kReadyStep;
    mainFrame->setReady(true);
    log(Logger::kDebug,
        "QXImageApp::InitInstance(" + std::to_string(__LINE__)
            + ") <<<<< QXImageApp exit initinstance. enabled user defined window messages.");
    // 47
    step_ = 47;
    if (mainFrame->reclose()) {
        if (mainFrame->closeRequested()) {
            log(Logger::kDebug, "\tMainFrame->m_reclose is true. re-post WndMsg::WM_CLOSE_REQ.");
            WindowRegistry::post(mainFrame->windowId(), kCloseRequestMessage, mainFrame->closeRequestWParam(), 0);
        } else {
            log(Logger::kDebug, "\tMainFrame->m_reclose is true. re-post WM_CLOSE.");
            mainFrame->postClose();
        }
    }
    // 48
    step_ = 48;
    if (isPerfusionAnalysisEnabled()) {
        openPerfusionAnalysisLog();
        loadPerfusionAnalysisOptions();
        QXImageWnd::settings().perfusionJumpEstimate = perfusionOption(kPerfusionJumpToEstimateRoiPos);
        QXImageWnd::settings().perfusionJumpUseOrganRoi = perfusionOption(kPerfusionValidUseRoiJumpToEstimateRoiPos);
    }
    // 49
    step_ = 49;
    readStatusOnScrollBar = startup->getBool("MONITOR", "USE_READSTATUS_ONSCROLLBAR", true);
    readStatusPattern = startup->getInt("MONITOR", "READSTATUS_PATTERN", 0, 0, 0);
    readStatusBarWidth = startup->getInt("MONITOR", "READSTATUSBAR_WIDTH", 4, 0, 0);
    readStatusUpdateTiming = startup->getInt("MONITOR", "UPDATE_READSTATUS_TIMING", 10, 0, 0);
    // 50
    step_ = 50;
    mainFrame->update();
    log(Logger::kDebug, std::string("main window shown: maximized=") + (mainFrame->isMaximized() ? "true" : "false"));
    armIdle();
    return true;
}

void QXImageApp::chooseLanguage()
{
    // 9
    util::splitCommandLine(arguments_, commandLine_.c_str());
    const int codePage = util::setUserLocale();
    std::string code;
    util::chooseLanguage(code, arguments_, getIniFile(1), getIniFile(0), codePage);
    // 10 (with the selection of its table)
    step_ = 10;
    languageLibrary = util::applyLanguage(code, "QXImageConfig", logger.get(), getProgramFolder());
    // 11: the user's locale serves collation and character classes; numbers
    // stay in the "C" locale whatever the language.
    step_ = 11;
    switch (util::getLanguageIndex()) {
    case 0:
        localeName_ = "Japanese_Japan.932";
        break;
    case 4:
        localeName_ = "Thai_Thailand.874";
        break;
    default:
        localeName_.clear();
        break;
    }
    const char* set = std::setlocale(LC_CTYPE, nullptr);
    log(Logger::kDebug, "Language : " + util::getLanguageCode() + "\nLocale Set : " + (set ? set : ""));
}

void QXImageApp::initCharacterSets()
{
    IniFile* common = getIniFile(0);
    i18n::EngineSettings settings;
    settings.internalCharset = common->getString("I18N", "INTERNAL_CHARSET", i18n::defaultInternalCharset());
    settings.i18nIniPath = getAnyFile("i18n.ini", "");
    settings.replSection = common->getString("I18N", "REPL_SECTION", std::string(i18n::kDefaultReplSection));
    settings.replKey = common->getString("I18N", "REPL_KEY", std::string(i18n::kDefaultReplKey));
    settings.languageIndex = util::getLanguageIndex();
    log(Logger::kDebug, i18n::initEngine(settings));
}

bool QXImageApp::singleInstanceCheck()
{
    const std::string mutexName = getMutexName("QXIMAGE");
    if (!isAlreadyRunning(mutexName, kInstanceMessage)) {
        if (!getInstanceMutexError().empty()) {
            showStartupError(getInstanceMutexError());
            return false;
        }
        ownsInstance_ = true;
        return true;
    }
    log(Logger::kMessage, "application already started.");
    forwardCommandLine();
    debugOutput("QXImageApp::InitInstance PID[" + std::to_string(::getpid()) + "] <<<<<<<< exit");
    startupEnd_ = StartupEnd::HandedToRunningInstance;
    return false;
}

void QXImageApp::forwardCommandLine()
{
    if (commandLine_.empty())
        return;
    const std::string className = getMainFrameClassName();
    const std::string socket = util::windowSocketPath(className);
    struct stat st {};
    if (socket.empty() || ::lstat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        log(Logger::kDebug, "Window handle not found.\nArg:" + commandLine_);
        return;
    }
    const std::int64_t result = MFCUtil::sendCopyData(className, kShowImageRequest, commandLine_, logger.get());
    log(Logger::kDebug, "Arg:" + commandLine_ + "\nresult:" + std::to_string(result));
    MFCUtil::postToWindow(className, kForwardedMessage, 0, 0);
}

void QXImageApp::emptyCacheFolder()
{
    // Never without a work folder: the cache is its sub-folder only.
    const std::string work = getWorkFolder("");
    if (work.empty())
        return;
    const std::string cache = getWorkFolder("Cache");
    // A symbolic link there loses only the link.
    FileUtil::removeFolder(FileUtil::removeBackslashes(cache).c_str());
    if (makeWorkFolder("Cache").empty()) {
        log(Logger::kError, "cannot make the cache folder " + cache);
        return;
    }
    cacheFolder_ = cache;
    util::setCacheFolder(cache.c_str());
    cacheFolderSet_ = true;
}

void QXImageApp::readStartupOptions()
{
    IniFile* startup = getIniFile(1);
    IniFile* common = getIniFile(0);
    // 25: files are read with the system's own buffering; the block size is
    // kept for the settings' sake.
    fileBlockSize = startup->getInt("MODE", "FILEIO_BLOCKSIZE", 4096, 0, 0);
    util::readFcrSettings(common);
    util::readMovieSettings(common);
    util::readAngleTypeOption(common);
    util::readBlankSortingOption(common);
    util::readPixelSpacingOptions(common);
    // 26
    step_ = 26;
    util::setTempFileMode(startup->getBool("CACHE", "TEMPFILE_EXIST32", true) ? 2 : 1);
    // 27
    step_ = 27;
    if (startup->getBool("MODE", "PRELOADCACHE", false))
        preloadCache = std::make_unique<VMkLocalStreamCache>(startup->getInt("MODE", "PreLoadKey", 39, 0, 0));
}

void QXImageApp::openAutoSaveState()
{
    IniFile* startup = getIniFile(1);
    const std::string path = resolveAutoSavePath(startup->getString("MODE", "AUTOSAVE:PATH", ".\\autosave.prs"),
                                                 "QXImageApp::openAutoSaveState");
    autoSavePath_ = path;
    if (path.empty() || !util::fileExists(path))
        return;
    auto state = std::make_unique<IniFileManager>();
    if (state->openFile(path.c_str(), 3))
        autoSaveState = std::move(state);
}

bool QXImageApp::createMainWindow()
{
    // 39: the document and the frame, which makes its panes and the view.
    imageData = std::make_unique<ServerImageDataService>(getTagDic(), logger.get(), preloadCache.get());
    ImageDataService::setInstance(imageData.get());
    document = std::make_unique<QXImageDoc>();
    configureDocumentLoading();
    mainFrame = std::make_unique<MainFrame>();
    mainFrame->setLogger(logger.get());
    mainFrame->setDocument(document.get());
    mainFrame->setConf(conf.get());
    mainFrame->setPreloadCache(preloadCache.get());
    // The panes and tools read the viewer settings, their key bindings and
    // gestures through the view context.
    ViewContext::setConf(conf.get());
    ViewContext::setMainFrame(mainFrame.get());
    installMessageBox();
    // 40: the command line never opens or prints a document through the
    // frame; the frame is made hidden and opens its window for other
    // programs.
    step_ = 40;
    mainFrame->hide();
    if (!mainFrame->createFrame()) {
        log(Logger::kError, "the main window cannot be made");
        return false;
    }
    // Once the main window exists the document reads what its loading needs.
    document->readStartupSettings();
    return true;
}

void QXImageApp::configureDocumentLoading()
{
    SeriesLoadSettings settings;
    if (conf) {
        settings.everLoadThinSlice = conf->everLoadThinSlice;
        settings.srAuto = conf->srAuto;
        settings.exclusion = conf->exclusionSopClass;
        settings.excludedSopClasses = conf->excludedSopClasses;
    }
    settings.localDicomNode = localNodeSwitch;
    settings.standalone = getStandalone() != 0;
    settings.callingAeTitle = localAeTitle;
    document->setSeriesLoadSettings(settings);
    SeriesLoadServices services;
    services.tagDic = getTagDic();
    services.localDb = localDb.get();
    // This edition calls no application server: studies are not bound to one.
    services.perfusionLog = perfusionLog.get();
    document->setSeriesLoadServices(services);
}

void QXImageApp::placeMainWindow()
{
    IniFile* previous = getIniFile(2);
    const RECT r = previous ? previous->getRect("QXImage", "RECT:MAIN", RECT{0, 0, 0, 0}) : RECT{0, 0, 0, 0};
    // The saved rectangle is where the window goes when it is restored;
    // it starts maximised (window managers of Wayland ignore positions).
    if (r.right > r.left && r.bottom > r.top)
        mainFrame->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    mainFrame->showMaximized();
}

void QXImageApp::releaseImageData()
{
    if (imageData && ImageDataService::instance() == imageData.get())
        ImageDataService::setInstance(nullptr);
    imageData.reset();
}
