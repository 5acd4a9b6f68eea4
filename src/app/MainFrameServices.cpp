// The main frame's services that most of the program calls: repainting the
// image windows, giving the focus back to the active pane, ending an image
// registration, the landmark synchronisation, the study panel's windows and
// pop-up lists, leaving full screen; and what the document asks of its host.

#include "app/MainFrame.h"

#include "analysis/AutoSyncController.h"
#include "app/base/QXApp.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowMessage.h"
#include "platform/WindowRegistry.h"
#include "report/widgets/ReportDlgList.h"
#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "ui/Splitter2Wnd.h"
#include "ui/WindowUtil.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"
#include "view/panels/HistoryListWnd.h"
#include "view/panels/PatientInfoView.h"
#include "view/panels/PersonalHistoryView.h"
#include "view/panels/SeriesView.h"
#include "view/windows/StereoWnd.h"

#include <QListWidget>

namespace {

RECT screenRect(const QWidget* w)
{
    if (!w)
        return RECT{0, 0, 0, 0};
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    return RECT{origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
}

} // namespace

int MainFrame::redrawImageWindows(bool erase)
{
    const bool now = conf_ && conf_->referenceLineSync;
    if (m_view) {
        m_view->invalidateAll(erase);
        if (now)
            repaint();
    }
    if (StereoWnd* stereo = StereoWnd::instance())
        stereo->requestUpdate(true);
    // The floating sub-windows come with their feature.
    return 0;
}

int MainFrame::focusActiveWnd()
{
    if (!m_view)
        return 0;
    if (!m_view->isFullScreenMode())
        m_view->setFocus(Qt::OtherFocusReason);
    QXImageWnd* pane = m_view->getActiveWnd(true);
    if (!pane || !m_view->isAncestorOf(pane))
        return 0;
    pane->setFocus(Qt::OtherFocusReason);
    return 1;
}

void MainFrame::endRegistration()
{
    // The stacks' registration links and the registration itself come with
    // the registration feature; without a running one nothing else is done.
    if (!m_registration)
        return;
    if (m_view)
        m_view->recalcLayout(false);
    if (document_)
        document_->notify(QXImageDoc::kSyncGroupCleared, 0);
    focusActiveWnd();
    redrawImageWindows(false);
    m_registration->deleteLater();
    m_registration = nullptr;
}

int MainFrame::runCtLandmarkSync(bool variant)
{
    AutoSyncController sync(document_, m_view);
    return sync.runCT(variant);
}

void MainFrame::runMrLandmarkSync()
{
    AutoSyncController sync(document_, m_view);
    sync.init();
    sync.run();
}

void MainFrame::openReportWindow(StudyInfo* study)
{
    if (!study)
        return;
    if (!m_reportDlgs)
        m_reportDlgs = std::make_unique<ReportDlgList>(this, document_);
    m_reportDlgs->openReport(study);
}

void MainFrame::openStudyWindow(StudyInfo* study)
{
    if (!study)
        return;
    // Study windows come with their feature.
    log(Logger::kMessage, "study window of a study asked for: no study windows in this build");
}

void MainFrame::showPopup(QPointer<HistoryListWnd>& popup, QWidget* pane, int kind, bool extend)
{
    if (!popup) {
        auto* made = new HistoryListWnd();
        if (!made->create(this)) {
            delete made;
            return;
        }
        popup = made;
    }
    if (popup->isShown())
        return;
    QWidget* list = nullptr;
    if (auto* listPane = qobject_cast<PaneListView*>(pane))
        list = listPane->getListWnd();
    popup->showFor(pane, list, kind, extend);
}

void MainFrame::showHistoryPopup()
{
    showPopup(m_historyPopup, m_historyView, HistoryListWnd::kHistory, !conf_ || conf_->extendHistoryListOnMouse);
}

void MainFrame::showPatientInfoPopup()
{
    showPopup(m_patientInfoPopup, m_patientInfoView, HistoryListWnd::kPatientInfo, true);
}

void MainFrame::showSeriesPopup()
{
    showPopup(m_seriesPopup, m_seriesView, HistoryListWnd::kSeries, !conf_ || conf_->extendSeriesListOnMouse);
}

void MainFrame::endFullScreen()
{
    if (!m_view || !m_view->isFullScreenMode())
        return;
    BGImageThreadLocker pause(document_);
    WindowUpdateLock drawing(this);
    drawing.lock();
    if (m_mainSplitter)
        m_mainSplitter->showSidePane(!conf_ || conf_->showHistoryPanel);
    m_view->leaveFullScreen();
    loadUserMenu();
    // The tool bars: by their stored visibility with the tool-bar
    // permission, else all shown.
    IAppContext* context = util::appContext();
    const bool permitted = context && context->hasPermission(kToolBarPermission);
    const IniFile* previous = context ? context->getIniFile(2) : nullptr;
    for (const QPointer<QWidget>& bar : m_toolBars) {
        if (!bar)
            continue;
        const bool shown = !permitted || (previous && previous->getBool("QXImage", bar->objectName().toStdString(), false));
        bar->setVisible(shown);
    }
    if (m_mainSplitter)
        m_mainSplitter->applyExtent(true);
    focusActiveWnd();
}

// The document's host ------------------------------------------------------------

RECT MainFrame::getViewRect()
{
    return screenRect(m_view);
}

RECT MainFrame::getMainWindowRect()
{
    const QRect g = frameGeometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int MainFrame::getCurrentPaneIndex()
{
    if (!m_view)
        return -1;
    QXImageWnd* pane = m_view->getActiveWnd(true);
    return pane ? m_view->indexOfPane(pane) : -1;
}

int MainFrame::getPaneCount()
{
    return m_view ? m_view->paneCount() : 0;
}

void MainFrame::refreshPalettes()
{
    // The palettes come with the tool palettes.
}

void MainFrame::postToClient(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
{
    if (QXApp* app = QXApp::instance())
        MFCUtil::postToWindow(app->getClientFrameClassName(), message, wParam, lParam);
}

void MainFrame::postToMainWindow(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
{
    postToSelf(message, wParam, lParam);
}

bool MainFrame::runRetrieveDialog(StudyInfo& /*study*/, const std::string& /*destinationAe*/)
{
    // The C-MOVE dialog comes with the DICOM network: until then no study
    // is retrieved.
    return false;
}

int MainFrame::runChangerDialog(ImageInfo& /*image*/)
{
    // No disc changer is attached in this edition.
    return 0;
}

bool MainFrame::isTagViewerOnLaterPage()
{
    return false;
}

void MainFrame::runLandmarkSync()
{
    runCtLandmarkSync(true);
}

void MainFrame::runScanPositionSync(int variant)
{
    // Both scan-position modes run the MR landmark match until the
    // analysis library tells them apart.
    (void)variant;
    runMrLandmarkSync();
}

bool MainFrame::loadAllImagesOfPane(ImageModel*)
{
    return false;
}

bool MainFrame::findPagingDelay(const ImageInfo&, int&) const
{
    // The per-series delays come with auto paging's settings.
    return false;
}
