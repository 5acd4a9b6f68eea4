// The other-patient window's own input: button drags by the sub-window
// settings, the wheel, the key commands, the window's commands and its
// context menu, and sending the focus image.
#include "view/subwindow/DifferentPatientsSubWindow.h"

#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandId.h"
#include "util/AppContext.h"
#include "util/Messages.h"
#include "util/MessageIds.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/ViewContext.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"
#include "view/tools/VirtualKeyFromEvent.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// The drag operations of the sub-window settings.
constexpr int kOpPaging = 33363;
constexpr int kOpPan = 33368;
constexpr int kOpWindowLevel = 33373;
constexpr int kOpZoom = 33374;

constexpr unsigned kTwoPage = 32766;
constexpr unsigned kTileDivide = 35306;
constexpr unsigned kOverlay = 34368;
constexpr unsigned kSettings = 33021;
constexpr unsigned kCopyImage = 35418;
constexpr unsigned kPasteKeyImage = 35417;
constexpr unsigned kClose = 32975;

unsigned id(CommandId command)
{
    return static_cast<unsigned>(toInt(command));
}

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

POINT pointOf(const QPointF& p)
{
    return POINT{static_cast<int>(p.x()), static_cast<int>(p.y())};
}

int buttonOf(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 0 : b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : -1;
}

} // namespace

int DifferentPatientsSubWindow::selectDragMode(int operation)
{
    const QXImageConf* conf = ViewContext::conf();
    const int margin = conf ? conf->dragMargin : 10;
    switch (operation) {
    case kOpPaging:
        pagingStart = model->getFocusIndex(true);
        dragThreshold = 0;
        return kPaging;
    case kOpPan:
        dragThreshold = margin;
        return kPan;
    case kOpWindowLevel:
        dragImage->getWindow(savedWidth, savedCentre);
        dragThreshold = margin;
        return kWindowLevel;
    case kOpZoom:
        dragThreshold = margin;
        return kZoom;
    default:
        return kNone;
    }
}

void DifferentPatientsSubWindow::onButtonDown(int button, POINT point)
{
    if (!model || dragMode != kNone || button < 0)
        return;
    setFocus();
    stopAutoPaging();
    dragImage = model->getFocusImage();
    if (!dragImage)
        return;
    const QXImageConf* conf = ViewContext::conf();
    auto drag = [conf](int which) { return conf ? conf->subWindowDrag[static_cast<std::size_t>(which)] : 0; };
    int mode = kNone;
    if (button == 0) {
        if (inside(zoomGripRect, point)) {
            mode = kZoom;
            dragThreshold = conf ? conf->dragMargin : 10;
        } else {
            mode = selectDragMode(drag(rightDown ? QXImageConf::kBoth : QXImageConf::kLeft));
        }
    } else if (button == 1) {
        mode = selectDragMode(drag(leftDown ? QXImageConf::kBoth : QXImageConf::kRight));
    } else {
        mode = selectDragMode(drag(QXImageConf::kCentre));
    }
    (button == 0 ? leftDown : button == 1 ? rightDown : middleDown) = true;
    if (mode == kNone)
        return;
    dragMode = mode;
    dragging = false;
    pressPoint = lastPoint = point;
}

void DifferentPatientsSubWindow::onMouseMove(POINT point)
{
    if (dragMode == kNone || !model)
        return;
    if (!dragging) {
        if (std::abs(point.x - pressPoint.x) < dragThreshold && std::abs(point.y - pressPoint.y) < dragThreshold)
            return;
        dragging = true;
        if (dragMode == kPan)
            model->beginPanDrag(false);
    }
    switch (dragMode) {
    case kWindowLevel: {
        const bool alt = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
        const double factor = alt ? 10 : 1;
        double width = savedWidth + (point.x - pressPoint.x) * factor;
        if (width <= 0)
            width = 1.0;
        ImageModel::WindowRequest request;
        request.first = width;
        request.second = savedCentre + (pressPoint.y - point.y) * factor;
        model->setWindow(request);
        redraw();
        break;
    }
    case kPan:
        model->holdBackgroundLoading(true);
        model->dragPan(point.x - pressPoint.x, point.y - pressPoint.y, false, false, false);
        redraw();
        break;
    case kPaging:
        jumpTo(pagingStart + (point.y - pressPoint.y) / 3);
        break;
    case kZoom: {
        const QXImageConf* conf = ViewContext::conf();
        const int coefficient = conf && conf->zoomCoefficient != 0 ? conf->zoomCoefficient : 5;
        const int moved = conf && conf->zoomHorizon ? point.x - lastPoint.x : point.y - lastPoint.y;
        double step = static_cast<double>(moved) / coefficient * 0.5;
        if (conf && conf->zoomInvert)
            step = -step;
        ImageModel::ZoomByRequest request;
        request.amount = step;
        model->zoomBy(request);
        redraw();
        break;
    }
    default:
        break;
    }
    lastPoint = point;
}

void DifferentPatientsSubWindow::endDrag(POINT point)
{
    if (dragging && model) {
        if (dragMode == kWindowLevel) {
            ImageModel::WindowRequest request;
            double width = savedWidth + (point.x - pressPoint.x);
            request.first = width <= 0 ? 1.0 : width;
            request.second = savedCentre + (pressPoint.y - point.y);
            model->setWindow(request);
            model->holdBackgroundLoading(false);
        } else if (dragMode == kPan) {
            model->holdBackgroundLoading(false);
        } else if (dragMode == kZoom) {
            ImageModel::ZoomByRequest request;
            request.finish = true;
            model->zoomBy(request);
        }
        redraw();
    }
    cancelDrag();
}

void DifferentPatientsSubWindow::onButtonUp(int button, POINT point)
{
    if (button < 0)
        return;
    const bool wasDragging = dragging;
    const bool hadMode = dragMode != kNone;
    (button == 0 ? leftDown : button == 1 ? rightDown : middleDown) = false;
    if (hadMode)
        endDrag(point);
    if (button == 1 && !wasDragging)
        openContextMenu(point);
}

void DifferentPatientsSubWindow::cancelDrag()
{
    dragImage = nullptr;
    dragMode = kNone;
    leftDown = rightDown = middleDown = false;
    dragging = false;
}

void DifferentPatientsSubWindow::onWheel(int delta)
{
    if (!model || dragMode != kNone)
        return;
    wheelAccumulator += delta;
    if (std::abs(wheelAccumulator) >= 120) {
        pageBy(-wheelAccumulator / 120);
        wheelAccumulator = 0;
    }
}

bool DifferentPatientsSubWindow::onKeyCommand(unsigned command)
{
    if (!model)
        return false;
    const QXImageConf* conf = ViewContext::conf();
    if (command == id(CommandId::AUTOPAGING)) {
        const int speed = conf ? conf->autoPagingSpeeds[0] : 10;
        if (autoRunning)
            stopAutoPaging();
        else if (speed != 0)
            startAutoPaging(1000 / speed);
        return true;
    }
    if (command >= id(CommandId::AUTOPAGING_1) && command <= id(CommandId::AUTOPAGING_1) + 8) {
        const int speed = conf ? conf->autoPagingSpeeds[command - id(CommandId::AUTOPAGING_1) + 1] : 0;
        if (speed != 0)
            startAutoPaging(1000 / speed);
        else
            stopAutoPaging();
        return true;
    }
    if (command == id(CommandId::TOP_IMAGE))
        return jumpTo(0), true;
    if (command == id(CommandId::LAST_IMAGE))
        return jumpTo(model->getImageCount() - 1), true;
    if (command == id(CommandId::NEXT_IMAGE))
        return pageBy(1), true;
    if (command == id(CommandId::PREV_IMAGE))
        return pageBy(-1), true;
    if (command == id(CommandId::SEND_IMAGE) || command == kPasteKeyImage)
        return sendImage(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier), true;
    if (command == id(CommandId::SHOW_OVERLAY)) {
        overlayOn = !overlayOn;
        redraw();
        return true;
    }
    if (command == id(CommandId::WWWL_OPTIMIZE) || command == id(CommandId::WWWL_RESET) ||
        command == id(CommandId::INVERSION_DIB))
        return executeCommand(command);
    if (command == id(CommandId::ZOOM_IN) || command == id(CommandId::ZOOM_OUT)) {
        ImageModel::ZoomByRequest request;
        request.amount = command == id(CommandId::ZOOM_IN) ? 1.0 : -1.0;
        model->zoomBy(request);
        request.amount = 0;
        request.finish = true;
        model->zoomBy(request);
        redraw();
        return true;
    }
    return false;
}

bool DifferentPatientsSubWindow::executeCommand(unsigned command)
{
    switch (command) {
    case kTwoPage:
        pageCount = pageCount == 1 ? 2 : 1;
        relayout();
        return true;
    case kOverlay:
        overlayOn = !overlayOn;
        redraw();
        return true;
    case kPasteKeyImage:
        sendImage(false);
        return true;
    case kClose:
        if (hooks().requestClose)
            hooks().requestClose(*this);
        return true;
    default:
        break;
    }
    if (!model)
        return false;
    if (command == id(CommandId::WWWL_OPTIMIZE))
        model->optimizeWindow();
    else if (command == id(CommandId::WWWL_RESET))
        model->resetWindow();
    else if (command == id(CommandId::INVERSION_DIB))
        model->setInvert(!model->isInverted());
    else
        return false;
    redraw();
    return true;
}

void DifferentPatientsSubWindow::openContextMenu(POINT point)
{
    QMenu menu(this);
    auto add = [&menu](unsigned command, const QString& text) {
        QAction* action = menu.addAction(text);
        action->setData(command);
        return action;
    };
    add(kCopyImage, QString::fromStdString(util::getMessage(msg::CopyImageCtrlC_1961)));
    add(kPasteKeyImage, QString::fromStdString(util::getMessage(msg::PasteKeyImageCtrlD_1962)));
    add(kSettings, QStringLiteral("サブウィンドウ設定"));
    menu.addSeparator();
    QAction* twoPage = add(kTwoPage, QStringLiteral("見開き表示"));
    twoPage->setCheckable(true);
    twoPage->setChecked(pageCount == 2);
    add(kTileDivide, QStringLiteral("タイル分割数を選択"));
    QAction* overlay = add(kOverlay, QStringLiteral("オーバーレイ表示"));
    overlay->setCheckable(true);
    overlay->setChecked(overlayOn);
    add(0, QStringLiteral("GSPSアノテーション"));
    add(0, QStringLiteral("SRアノテーション"));
    menu.addSeparator();
    add(kClose, QStringLiteral("閉じる"));
    int chosen = 0;
    if (hooks().runMenu) {
        chosen = hooks().runMenu(menu);
    } else if (QAction* action = menu.exec(mapToGlobal(QPoint(point.x, point.y)))) {
        chosen = action->data().toInt();
    }
    if (chosen != 0)
        executeCommand(static_cast<unsigned>(chosen));
}

bool DifferentPatientsSubWindow::sendImage(bool alternative)
{
    ImageInfo* image = model ? model->getFocusImage() : nullptr;
    if (!image)
        return false;
    const Hooks& h = hooks();
    const int size = ImageDrawer::settings().sendImageSize;
    const bool fixed = h.centralFix ? h.centralFix(*image) : false;
    const QXImageConf* conf = ViewContext::conf();
    const bool central = conf && conf->sendImageCentralFix;
    // The image is drawn with the opposite central fix; its own flag comes
    // back whatever the send gives.
    struct Restore {
        const Hooks& hooks;
        ImageInfo& image;
        bool value;
        ~Restore()
        {
            if (hooks.setCentralFix)
                hooks.setCentralFix(image, value);
        }
    } restore{h, *image, fixed};
    if (!h.beginImage || !h.beginImage(size, size)) {
        if (IAppContext* context = util::appContext())
            context->showMessage(msg::FailedToCreateABitmap_1963, {});
        return false;
    }
    if (h.setCentralFix)
        h.setCentralFix(*image, !central);
    return h.sendImage && h.sendImage(*image, alternative);
}

// Qt events ------------------------------------------------------------------------------

void DifferentPatientsSubWindow::mousePressEvent(QMouseEvent* event)
{
    onButtonDown(buttonOf(event->button()), pointOf(event->position()));
}

void DifferentPatientsSubWindow::mouseReleaseEvent(QMouseEvent* event)
{
    onButtonUp(buttonOf(event->button()), pointOf(event->position()));
}

void DifferentPatientsSubWindow::mouseMoveEvent(QMouseEvent* event)
{
    onMouseMove(pointOf(event->position()));
}

void DifferentPatientsSubWindow::wheelEvent(QWheelEvent* event)
{
    onWheel(event->angleDelta().y());
}

void DifferentPatientsSubWindow::keyPressEvent(QKeyEvent* event)
{
    KeyConfigCtrl* keys = ViewContext::keyConfig();
    const unsigned command =
        keys && model ? keys->translateKey(model.get(), util::virtualKeyFromEvent(*event)) : 0;
    if (command == 0 || !onKeyCommand(command))
        QDialog::keyPressEvent(event);
}
