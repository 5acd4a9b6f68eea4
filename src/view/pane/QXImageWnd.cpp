#include "view/pane/QXImageWnd.h"

#include "image/draw/PositionerFigure.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"
#include "settings/IniFileManager.h"
#include "ui/DragDrop.h"
#include "ui/base/DragPayload.h"
#include "ui/base/InvokerRegistry.h"
#include "ui/base/ModelEvents.h"
#include "util/NamedBuffer.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/pane/PaneGeometry.h"
#include "view/pane/PaneSettings.h"
#include "view/render/ImageDrawer.h"
#include "view/tools/MHGlass.h"
#include "view/tools/RouterInput.h"
#include "view/tools/VirtualKeyFromEvent.h"
#include "view/tools/ToolChain.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>

namespace {

// The four drag formats a pane takes (copy, grip, fusion and stereo drags
// of stacks, series and images); the first one the payload carries.
constexpr const char* kDropFormats[4] = {"JRV_QXIMAGE_DND_COPY", "JRV_QXIMAGE_DND_GRIP", "JRV_QXIMAGE_DND_FUSION",
                                         "JRV_QXIMAGE_DND_STEREO"};

const char* paneFormatOf(const QMimeData* data)
{
    if (!data)
        return nullptr;
    for (const char* format : kDropFormats)
        if (data->hasFormat(QString::fromStdString(MFCUtil::dragFormatMimeType(format))))
            return format;
    return nullptr;
}

std::int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

QXImageWnd::Hooks& QXImageWnd::hooks()
{
    static Hooks value;
    return value;
}

PaneSettings& QXImageWnd::settings()
{
    static PaneSettings value;
    return value;
}

QXImageWnd::QXImageWnd(KeyConfigCtrl* keys, bool isEmbedded)
    : keyConfig(keys), embedded(isEmbedded), drawer(std::make_unique<ImageDrawer>(nullptr, 0))
{
    for (std::size_t i = 0; i < 3; ++i)
        renderBuffers[i] = std::make_unique<util::NamedBuffer>();
    auto makeTimer = [this](int id) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(id != kFrameRateTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { onTimer(id); });
        return timer;
    };
    autoPagingTimer = makeTimer(kAutoPagingTimer);
    frameRateTimer = makeTimer(kFrameRateTimer);
    syncTimer = makeTimer(kSyncPlaybackTimer);
    singleFrameWait = new QTimer(this);
    singleFrameWait->setSingleShot(true);
    connect(singleFrameWait, &QTimer::timeout, this, [] {
        if (IMainFrame* frame = ViewContext::mainFrame())
            frame->postCommand(kNextSeriesCommand);
    });
    // The paint covers the whole client: no erase before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QXImageWnd::~QXImageWnd()
{
    releaseResources();
}

std::int64_t QXImageWnd::now() const
{
    return clock_ ? clock_() : steadyMilliseconds();
}

int QXImageWnd::windowId() const
{
    return registryId;
}

bool QXImageWnd::create(QWidget* parent, QXImageDoc* doc, ImageModel* stack, int id)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("c%1").arg(id));
    hide();
    input = new RouterInput(this);
    input->setHoverSink([this](const RouterMessage& m) { routeMessage(m); });
    registryId = WindowRegistry::add(this);
    document = doc;
    if (document)
        document->attach(this);
    drawer->setDocument(document);
    model = nullptr;
    setImageModel(stack);
    glassHandler = buildToolChain(*this);
    // The oblique view's positioner figure and the movie-server client's
    // window come with their own features.
    return true;
}

void QXImageWnd::setImageModel(ImageModel* stack)
{
    if (model == stack)
        return;
    if (model) {
        model->detach(this);
        if (model->getWindowId() == registryId)
            model->setWindowId(0);
    }
    model = stack;
    loadProgressMark = 0;
    if (model) {
        model->attach(this);
        model->setWindowId(registryId);
        updateLayoutMetrics(false);
    }
    updateBackBuffer(-1, false);
}

void QXImageWnd::detachImageModel(bool modelDeleted)
{
    if (modelDeleted) {
        model = nullptr;
        loadProgressMark = 0;
    }
    setImageModel(nullptr);
}

void QXImageWnd::releaseResources()
{
    stopCineTimers();
    if (mprFrame)
        mprFrame->close();
    mprFrame = nullptr;
    backImage = QImage();
    releaseDragBitmaps();
    if (holdsLoaderLock)
        unlockLoader();
    if (document)
        document->detach(this);
    document = nullptr;
    if (model) {
        model->detach(this);
        if (model->getWindowId() == registryId)
            model->setWindowId(0);
    }
    model = nullptr;
    if (textEditor)
        if (auto* editor = qobject_cast<QWidget*>(textEditor.data()))
            editor->close();
    textEditor = nullptr;
    textEditorId = 0;
    if (registryId) {
        WindowRegistry::remove(registryId);
        registryId = 0;
    }
    for (auto& buffer : renderBuffers)
        buffer.reset();
    statusFont.reset();
    drawer.reset();
}

void QXImageWnd::setFrameKind(int kind)
{
    if (frameKind == kind)
        return;
    frameKind = kind;
    QWidget::update();
}

// Events --------------------------------------------------------------------------

bool QXImageWnd::event(QEvent* e)
{
    if (e->type() == WindowMessageEvent::eventType()) {
        const auto* m = static_cast<const WindowMessageEvent*>(e);
        handleWindowMessage(m->message(), m->wParam(), m->lParam());
        return true;
    }
    // Every mouse and key message goes to the tools first; a tool may
    // destroy the pane, and then the event ends here.
    RouterMessage m;
    if (input && input->toRouterMessage(e, m)) {
        QPointer<QXImageWnd> self(this);
        routeMessage(m);
        if (!self)
            return true;
        if (m.message == WM_MOUSEMOVE)
            onMouseMove(pointFromParam(m.lParam));
    }
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(e);
        if (key->key() == Qt::Key_Alt && !embedded && hooks().altKey)
            hooks().altKey(true);
    }
    return QWidget::event(e);
}

void QXImageWnd::keyPressEvent(QKeyEvent* e)
{
    const unsigned key = util::virtualKeyFromEvent(*e);
    if (key != 0 && onShortcutKey(key)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void QXImageWnd::keyReleaseEvent(QKeyEvent* e)
{
    if (!e->isAutoRepeat())
        onShortcutKeyUp();
    if (e->key() == Qt::Key_Alt && !embedded && hooks().altKey && hooks().altKey(false)) {
        e->accept();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void QXImageWnd::handleWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case kImageLoadedMessage:
        onImageLoaded(static_cast<int>(lParam));
        break;
    case kTextEditMessage:
        onTextEditMessage(wParam, lParam);
        break;
    case kRescaleLineMessage:
        onRescaleLine();
        break;
    case kCloseMprMessage:
        // lParam names the frame by its registry id, 0 for any.
        if (mprFrame && (lParam == 0 || WindowRegistry::find(static_cast<int>(lParam)) == mprFrame.data())) {
            mprFrame->close();
            mprFrame = nullptr;
        }
        break;
    case kInvokeMessage:
        // A stack's volume notice carries no argument; an invoker handle
        // runs with its argument.
        if (lParam != 0)
            util::runInvoker(static_cast<HINVOKER>(wParam), reinterpret_cast<void*>(lParam));
        else
            updateBackBuffer(-1, false);
        break;
    case kPostedEventMessage: {
        // wParam names the sender: a stack by its number, the document by
        // its address; it is taken only when it is one the pane holds now
        // (a gone sender drops the event).
        if (model && wParam == model->getStackId())
            update(model, static_cast<std::int32_t>(lParam), 0);
        else if (auto* sender = reinterpret_cast<Subject*>(wParam);
                 sender && sender == static_cast<Subject*>(document))
            update(sender, static_cast<std::int32_t>(lParam), 0);
        break;
    }
    default:
        break;
    }
}

void QXImageWnd::resizeEvent(QResizeEvent* e)
{
    clientRect = RECT{0, 0, width(), height()};
    backImage = QImage();
    if (model)
        updateLayoutMetrics(false);
    updateBackBuffer(-1, false);
    QWidget::resizeEvent(e);
}

void QXImageWnd::paintEvent(QPaintEvent*)
{
    onPaint();
}

void QXImageWnd::leaveEvent(QEvent* e)
{
    onMouseLeave();
    QWidget::leaveEvent(e);
}

void QXImageWnd::focusOutEvent(QFocusEvent* e)
{
    onKillFocus();
    QWidget::focusOutEvent(e);
}

void QXImageWnd::dragEnterEvent(QDragEnterEvent* e)
{
    if (paneFormatOf(e->mimeData()))
        e->acceptProposedAction();
}

void QXImageWnd::dropEvent(QDropEvent* e)
{
    const char* format = paneFormatOf(e->mimeData());
    if (!format)
        return;
    const QPoint p = e->position().toPoint();
    const int effect = e->dropAction() == Qt::MoveAction ? 2 : e->dropAction() == Qt::LinkAction ? 4 : 1;
    if (onImageDrop(POINT{p.x(), p.y()}, MFCUtil::readDragText(*e->mimeData(), format), effect))
        e->acceptProposedAction();
}

// Handlers ---------------------------------------------------------------------------

void QXImageWnd::onKillFocus()
{
    onShortcutKeyUp();
    cancelAll();
}

void QXImageWnd::onMouseMove(POINT point)
{
    mouseInside = true;
    readoutPoint = point;
    if (isLeftDown() || isRightDown() || isMiddleDown())
        return;
    renderPending();
    const int margin = settings().scrollBarMargin;
    const bool grip = panegeo::contains(gripRect, point);
    const bool stereo = panegeo::contains(stereoGripRect, point);
    const bool move = panegeo::contains(moveGripRect, point);
    const bool zoom = panegeo::contains(zoomGripRect, point);
    const bool bar = inflatedContains(pagingBarRect, margin, point);
    if (grip == gripHover && stereo == stereoGripHover && move == moveGripHover && zoom == zoomGripHover &&
        bar == pagingBarHover)
        return;
    gripHover = grip, stereoGripHover = stereo, moveGripHover = move, zoomGripHover = zoom, pagingBarHover = bar;
    invalidate(true);
}

void QXImageWnd::onMouseLeave()
{
    mouseInside = false;
    if (!hoverLock)
        gripHover = stereoGripHover = moveGripHover = zoomGripHover = pagingBarHover = false;
    if (hooks().cursorLeft)
        hooks().cursorLeft(document);
    displayMeasureShown = false;
    statisticsText.clear();
    invalidate(true);
}

void QXImageWnd::onTextEditMessage(std::intptr_t code, std::intptr_t editor)
{
    // The editor names itself by its window-registry id; a message of an
    // editor that is gone finds nothing.
    switch (code) {
    case 0: {
        QObject* found = WindowRegistry::find(static_cast<int>(editor));
        if (textEditor && textEditor.data() != found)
            if (auto* open = qobject_cast<QWidget*>(textEditor.data()))
                open->close();
        textEditor = found;
        textEditorId = found ? static_cast<int>(editor) : 0;
        break;
    }
    case 2:
    case 3:
    case 4:
        if (!textEditor)
            break;
        // The annotation text itself is taken over by the annotation
        // tools; the stack redraws its annotations.
        if (model && (code != 2 || !settings().enterFinish))
            model->notify(event::ReconstructionDropped, 0);
        textEditor = nullptr;
        textEditorId = 0;
        break;
    default:
        break;
    }
}
