// Idle work, the About command, the shared resources' loading and the exit
// of the application object.

#include "app/QXImageApp.h"

#include "app/CAboutDlg.h"
#include "app/LocalPrintConf.h"
#include "app/MainFrame.h"
#include "view/base/ViewContext.h"
#include "app/ProgressDlg.h"
#include "app/QXImageAppResources.h"
#include "view/imageview/QXImageView.h"
#include "model/document/QXImageDoc.h"
#include "platform/ProcMonUtil.h"
#include "server/VMkLocalStreamCache.h"
#include "settings/config/QXImageConf.h"
#include "ui/CommandIcons.h"
#include "ui/ScopedCursor.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/StudyTextUtil.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

void QXImageApp::armIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || idleHook)
        return;
    // Before the event loop waits, the idle work runs; it runs again from a
    // zero-interval timer while it asks for more.
    idleHook = std::make_unique<QObject>();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, idleHook.get(), [this] {
        if (idlePending_)
            return;
        idlePending_ = true;
        QTimer::singleShot(0, idleHook.get(), [this] {
            idlePending_ = false;
            if (OnIdle(idleCount_))
                ++idleCount_;
            else
                idleCount_ = 0;
        });
    });
}

int QXImageApp::OnIdle(int idleCount)
{
    if (mainFrame)
        if (QXImageView* view = mainFrame->getImageView())
            view->clearGarbageWnd();
    // The framework's own idle work (deferred deletions) is Qt's.
    (void)idleCount;
    return 0;
}

void QXImageApp::onAppAbout()
{
    ScopedCursor wait;
    const std::string plugin = getProgramFolder() + "KVT/QXKVT.dll";
    if (util::fileExists(plugin)) {
        showKvtAboutDialog();
        return;
    }
    CAboutDlg dialog(mainFrame.get(), getBuildDate());
    dialog.exec();
}

bool QXImageApp::runProgress(const std::shared_ptr<ProgressWorker>& job)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IAppContext::runProgress(job);
    return ProgressDlg::run(mainFrame.get(), job);
}

void QXImageApp::loadResources()
{
    QXImageAppResources::Options options;
    options.programFolder = getProgramFolder();
    options.languageCode = languageLibrary ? util::getLanguageCode() : std::string();
    options.startup = getIniFile(1);
    options.common = getIniFile(0);
    options.externalPrograms = conf ? conf->externalPrograms.get() : nullptr;
    resources->menu.iconLoader = [this](int commandId) { return loadCommandIcon(commandId); };
    // The command icons: beside this program, in the chosen language, at
    // the menu image size the resources read.
    CommandIcons::setProgramFolder(getProgramFolder());
    CommandIcons::patchLanguageIcons();
    resources->load(options);
    CommandIcons::setMenuImageSize(resources->menuImageSize);
}

QIcon QXImageApp::loadCommandIcon(int commandId)
{
    return CommandIcons::loadIcon(20, 20, commandId, true);
}

int QXImageApp::ExitInstance()
{
    if (exited_)
        return 0;
    exited_ = true;
    idleHook.reset();
    // The frame has gone before exit runs: other programs' requests end
    // with its window.
    removeMessageBox();
    ViewContext::setMainFrame(nullptr);
    ViewContext::setConf(nullptr);
    mainFrame.reset();
    document.reset();
    releaseImageData();
    // Only what this process's start-up set up is undone: a second start
    // that ended early leaves the running instance's monitor, settings and
    // folders alone.
    if (ownsInstance_) {
        if (previousValueLoaded_) {
            // 1, 2
            if (checkWindowRectsAtExit)
                checkWindowRects();
            if (deletePreviousValueIniAtExit)
                deletePreviousValueIni();
            else
                uploadPreviousValueIni();
        }
        // 3
        if (confLoaded_)
            LocalPrintConf::saveLocalPrintINI();
        // 4
        if (monitorStarted_ && instanceMutexHolder)
            instanceMutexHolder->stopMonitor();
        monitorStarted_ = false;
    }
    // 5 to 7
    if (resources)
        resources->release();
    // 8
    preloadCache.reset();
    // 9: the index of the command icons' folder.
    CommandIcons::freeIconLibrary();
    // 10 to 13: no OpenGL library, GDI+, sockets or ActiveX module to
    // release here.
    // 14: the viewer's temporary folder, when this start-up set it.
    if (ownsInstance_ && confLoaded_ && !viewerTempFolder_.empty())
        FileUtil::removeFolderContents(viewerTempFolder_, "");
    // 15
    const std::string line = "QXImageApp::ExitInstance PID[" + std::to_string(::getpid()) + "] exit <<<<<<";
    debugOutput(line);
    log(Logger::kDebug, line);
    return 0;
}
