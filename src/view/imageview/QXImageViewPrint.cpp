#include "view/imageview/QXImageView.h"

#include "view/imageview/ViewLog.h"

#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/pane/QXImageWnd.h"
#include "view/printengine/ViewPrintEngine.h"
#include "view/render/ImageDrawer.h"

#include <QMessageBox>
#include <QPainter>

#include <algorithm>

namespace {

// Sets the print dialog flag when it was clear; clears it again on every
// way out when this guard set it.
class PrintDialogFlag {
public:
    PrintDialogFlag() : set(!QXImageView::printDialogOpen())
    {
        if (set)
            QXImageView::printDialogOpen() = true;
    }
    ~PrintDialogFlag()
    {
        if (set)
            QXImageView::printDialogOpen() = false;
    }
    PrintDialogFlag(const PrintDialogFlag&) = delete;
    PrintDialogFlag& operator=(const PrintDialogFlag&) = delete;
    bool taken() const { return set; }

private:
    bool set;
};

// "[name] start" and "[name] end" of a print command.
void logStep(const char* name, const char* step)
{
    if (Logger* log = view_log::logger())
        log->writeFormat(Logger::kDebug, "[%s] %s", name, step);
}

void showMessage(QWidget* over, const std::string& text, bool error)
{
    if (QXImageView::hooks().messageBox) {
        QXImageView::hooks().messageBox(over, text, error);
        return;
    }
    // The program's own message box when there is one.
    if (IAppContext* app = util::appContext()) {
        constexpr int kIconError = 0x10;  // the stop sign of the message box
        app->showText(text, IAppContext::kStyleOk | (error ? kIconError : IAppContext::kIconExclamation));
        return;
    }
    if (error)
        QMessageBox::critical(over, QString(), QString::fromStdString(text));
    else
        QMessageBox::warning(over, QString(), QString::fromStdString(text));
}

RECT screenClientRect(const QWidget* w)
{
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    return RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

void startJob(ViewPrintEngine& engine, QWidget* view, int type)
{
    engine.setView(view);
    engine.localPrintType = type;
    engine.errorText.clear();
    engine.errorIsError = false;
}

// The visible panes whose stack has images to print.
std::vector<QXImageWnd*> filledPanes(const QXImageView& view)
{
    std::vector<QXImageWnd*> visible, out;
    view.getVisibleImageWnds(visible);
    for (QXImageWnd* pane : visible)
        if (pane->getImageModel() && !pane->getImageModel()->getImageList().empty())
            out.push_back(pane);
    return out;
}

} // namespace

bool& QXImageView::printDialogOpen()
{
    static bool open = false;
    return open;
}

ViewPrintEngine& QXImageView::engine() const
{
    return printEngine ? *printEngine : ViewPrintEngine::instance();
}

void QXImageView::showEngineError()
{
    if (!engine().errorText.empty())
        showMessage(this, engine().errorText, engine().errorIsError);
}

bool QXImageView::quickPrint(int type, const char* name)
{
    logStep(name, "start");
    ViewPrintEngine& e = engine();
    startJob(e, this, type);
    e.pageCount = 1;
    e.selectTargetIndex(1);
    if (!e.readyToPrint(true))
        return false;
    if (e.print(true)) {
        logStep(name, "end");
        return true;
    }
    if (!e.errorText.empty())
        showMessage(this, e.errorText, e.errorIsError);
    else
        showMessage(this, util::getMessage(msg::FailedToOutputToPrinter_2045), true);
    return false;
}

bool QXImageView::OnQuickPrintOne()
{
    return quickPrint(1, "QXImageView::OnQuickPrintOne");
}

bool QXImageView::OnQuickPrintAll()
{
    return quickPrint(2, "QXImageView::OnQuickPrintAll");
}

void QXImageView::OnQuickPrintSetup()
{
    static constexpr char kName[] = "QXImageView::OnQuickPrintSetup";
    logStep(kName, "start");
    PrintDialogFlag flag;
    if (!flag.taken())
        return;
    ViewPrintEngine& e = engine();
    startJob(e, this, 3);
    e.clearPaneInfos();
    for (QXImageWnd* pane : filledPanes(*this))
        e.paneInfos.push_back(PrintPaneInfo{pane, RECT{}});
    e.runSetupDialog(this, document);
    showEngineError();
    logStep(kName, "end");
}

void QXImageView::OnNonQuickPrint()
{
    static constexpr char kName[] = "QXImageView::OnNonQuickPrint";
    logStep(kName, "start");
    PrintDialogFlag flag;
    if (!flag.taken())
        return;
    ViewPrintEngine& e = engine();
    startJob(e, this, 4);
    e.clearPaneInfos();
    const RECT viewRect = screenClientRect(this);
    int right = 0, bottom = 0;
    // An empty stack has nothing to print.
    for (QXImageWnd* pane : filledPanes(*this)) {
        const RECT rect = screenClientRect(pane);
        e.paneInfos.push_back(PrintPaneInfo{pane, rect});
        right = std::max(right, static_cast<int>(rect.right));
        bottom = std::max(bottom, static_cast<int>(rect.bottom));
        e.viewWindowRect = RECT{viewRect.left, viewRect.top, right, bottom};
    }
    BGImageThreadLocker locker(document);
    e.runSetupDialog(this, document);
    showEngineError();
    logStep(kName, "end");
}

bool QXImageView::realSizeBlocked(QXImageWnd* pane)
{
    if (!pane || !pane->getImageModel())
        return false;
    ImageInfo* image = pane->getImageModel()->getFocusImage();
    if (!image)
        return false;
    if (!image->hasPixelSpacing()) {
        showMessage(this, util::getMessage(msg::DistanceDataPixelSpacingDoesNotExist_2046), false);
        return true;
    }
    engine().paneInfos.push_back(PrintPaneInfo{pane, RECT{}});
    return false;
}

void QXImageView::OnRealSizePrint()
{
    static constexpr char kName[] = "QXImageView::OnRealSizePrint";
    logStep(kName, "start");
    PrintDialogFlag flag;
    if (!flag.taken())
        return;
    ViewPrintEngine& e = engine();
    startJob(e, this, 5);
    e.pageCount = 1;
    e.selectTargetIndex(1);
    e.clearPaneInfos();
    if (realSizeBlocked(getActiveWnd(true)))
        return;
    BGImageThreadLocker locker(document);
    e.runSetupDialog(this, document);
    showEngineError();
    logStep(kName, "end");
}

bool QXImageView::renderPanel(QPainter& dc, int w, int h, int panel, bool withAnnotations)
{
    dc.fillRect(0, 0, w, h, Qt::black);
    int columns = 1, rows = 1;
    getCellGrid(columns, rows);
    if (conf && conf->layoutJoinMonitor && !conf->layoutSingleMonitor)
        columns = 1;
    ImageDrawer drawer(document, 0);
    drawer.setLayerSwitches(withAnnotations, withAnnotations && (!conf || conf->showGspsAnnotation),
                            withAnnotations && (!conf || conf->showSrAnnotation));
    drawer.setGraphicLayers(withAnnotations);
    drawer.setShowPatientText(false);
    if (QXImageWnd* zoom = getPaneModel(panel)) {
        ImageModel* m = zoom->getImageModel();
        if (!m || !m->isReady())
            return false;
        drawer.setOverlayOptions(withAnnotations, m, true, false);
        drawer.drawStackTiles(&dc, RECT{0, 0, w, h}, m);
        return true;
    }
    const int tw = w / columns;
    const int th = h / rows;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const int index = panel * rows * columns + i * columns + j;
            QXImageWnd* pane = getWnd(index);
            if (!isOwnVisible(pane) || !pane->getImageModel() || !pane->getImageModel()->isReady())
                continue;
            const Placement& place = placements[static_cast<std::size_t>(index)];
            drawer.setOverlayOptions(withAnnotations, pane->getImageModel(), true, false);
            drawer.drawStackTiles(&dc,
                                  RECT{j * tw, i * th, (place.spanColumns + j + 1) * tw, (place.spanRows + i + 1) * th},
                                  pane->getImageModel());
        }
    return true;
}

bool QXImageView::drawStereoPanes(QPainter& dc, POINT origin)
{
    for (QXImageWnd* pane : imageWnds) {
        if (!isOwnVisible(pane) || !pane->getImageModel() || !pane->getImageModel()->isStereo())
            continue;
        const QPoint tl = pane->mapToGlobal(QPoint(0, 0));
        RECT redrawn{}, focus{};
        pane->drawInto(dc, redrawn, focus, -1, false, 0, tl.x() - origin.x, tl.y() - origin.y);
    }
    return true;
}
