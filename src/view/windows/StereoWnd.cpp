#include "view/windows/StereoWnd.h"

#include "settings/IniFile.h"
#include "ui/base/CommandId.h"
#include "util/AppContext.h"
#include "view/base/IMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTransform>

#include <algorithm>

namespace {

StereoWnd* g_stereoWnd = nullptr;

constexpr const char* kSection = "STEREO";
constexpr const char* kRectKey = "RECT:Stereo";
const QEvent::Type kRefreshEvent = static_cast<QEvent::Type>(QEvent::User + StereoWnd::kRefreshMessage);

IniFile* previousValues()
{
    IAppContext* context = util::appContext();
    return context ? context->getIniFile(2) : nullptr;
}

} // namespace

StereoWnd::StereoWnd(QWidget* mainWindow, IMainFrame* frame, DrawStereoPanes drawStereoPanes) :
    QDialog(mainWindow, Qt::Window | Qt::FramelessWindowHint),
    mainWindow_(mainWindow),
    frame_(frame),
    drawStereoPanes_(std::move(drawStereoPanes)),
    timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("c655"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_->setObjectName(QStringLiteral("timer%1").arg(kRefreshTimerId));
    connect(timer_, &QTimer::timeout, this, &StereoWnd::postRefresh);
}

StereoWnd::~StereoWnd()
{
    if (IniFile* ini = previousValues()) {
        ini->setBool(kSection, "MOUSE_HOOK", mouseHook_);
        ini->setBool(kSection, "KEY_HOOK", keyHook_);
        ini->setInt(kSection, "TIMER", interval_);
        ini->setBool(kSection, "INVERT_HORZ", invertHorz_);
        ini->setBool(kSection, "INVERT_VERT", invertVert_);
    }
    timer_->stop();
    if (isInputFilterInstalled())
        qApp->removeEventFilter(this);
    if (frame_)
        frame_->saveWindowRect(this, kRectKey);
    if (g_stereoWnd == this)
        g_stereoWnd = nullptr;
}

bool StereoWnd::create()
{
    if (frame_)
        frame_->restoreWindowRect(this, kRectKey);
    if (mainWindow_)
        setWindowTitle(mainWindow_->windowTitle());
    g_stereoWnd = this;
    const IniFile* ini = previousValues();
    mouseHook_ = ini && ini->getBool(kSection, "MOUSE_HOOK", false);
    keyHook_ = ini && ini->getBool(kSection, "KEY_HOOK", false);
    // Only the viewer's own input is seen: one application-wide filter.
    if (isInputFilterInstalled() && qApp)
        qApp->installEventFilter(this);
    interval_ = ini ? ini->getInt(kSection, "TIMER", kDefaultInterval, -0x7FFFFFFF, 0x7FFFFFFF) : kDefaultInterval;
    if (interval_ > 0)
        timer_->start(interval_);
    invertHorz_ = ini && ini->getBool(kSection, "INVERT_HORZ", false);
    invertVert_ = ini && ini->getBool(kSection, "INVERT_VERT", false);
    return true;
}

StereoWnd* StereoWnd::instance()
{
    return g_stereoWnd;
}

bool StereoWnd::isTimerRunning() const
{
    return timer_->isActive();
}

void StereoWnd::requestUpdate(bool immediate)
{
    if (immediate)
        refresh();
    else
        postRefresh();
}

void StereoWnd::postRefresh()
{
    if (refreshWaiting_)
        return;
    refreshWaiting_ = true;
    QCoreApplication::postEvent(this, new QEvent(kRefreshEvent));
}

void StereoWnd::refresh()
{
    if (paused_ || !mainWindow_ || !mainWindow_->isVisible() || mainWindow_->isMinimized() || !isVisible() ||
        isMinimized())
        return;
    ++refreshCount_;
    // The main window's client area, at most this window's size.
    const QSize source = mainWindow_->size();
    const QSize size(std::min(source.width(), width()), std::min(source.height(), height()));
    if (size.isEmpty())
        return;
    if (backBuffer_.size() != size)
        backBuffer_ = QImage(size, QImage::Format_RGB32);
    backBuffer_.fill(Qt::black);
    {
        QPainter painter(&backBuffer_);
        // Drawn, not copied from the screen: no other program's windows,
        // and it works where the screen cannot be read.
        mainWindow_->render(&painter, QPoint(0, 0), QRegion(QRect(QPoint(0, 0), size)),
                            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (drawStereoPanes_) {
            const QPoint origin = mainWindow_->mapToGlobal(QPoint(0, 0));
            drawStereoPanes_(painter, POINT{origin.x(), origin.y()});
        }
    }
    update();
}

QImage StereoWnd::shownPicture() const
{
    if (backBuffer_.isNull() || (!invertHorz_ && !invertVert_))
        return backBuffer_;
    return backBuffer_.transformed(QTransform::fromScale(invertHorz_ ? -1 : 1, invertVert_ ? -1 : 1));
}

void StereoWnd::onCommand(int command)
{
    switch (command) {
    case kHideCommand:
        hide();
        break;
    case kMirrorVertical:
        invertVert_ = !invertVert_;
        postRefresh();
        break;
    case kMirrorHorizontal:
        invertHorz_ = !invertHorz_;
        postRefresh();
        break;
    default:
        break;
    }
}

bool StereoWnd::event(QEvent* event)
{
    if (event->type() == kRefreshEvent) {
        refreshWaiting_ = false;
        refresh();
        return true;
    }
    return QDialog::event(event);
}

bool StereoWnd::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (keyHook_)
            postRefresh();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        if (mouseHook_) {
            const auto* mouse = event->type() == QEvent::Wheel ? nullptr : static_cast<QMouseEvent*>(event);
            if (!mouse || mouse->button() != Qt::MiddleButton)
                postRefresh();
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void StereoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!backBuffer_.isNull())
        painter.drawImage(QPoint(0, 0), shownPicture());
}

void StereoWnd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    update();
}

void StereoWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragRect_ = geometry();
        dragCursor_ = event->globalPosition().toPoint();
        dragging_ = true;
        grabMouse();
    } else if (event->button() == Qt::RightButton) {
        if (dragging_) {
            dragging_ = false;
            releaseMouse();
        }
        showMenu(event->globalPosition().toPoint());
    }
}

void StereoWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        move(dragRect_.topLeft() + (event->globalPosition().toPoint() - dragCursor_));
}

void StereoWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        releaseMouse();
    }
}

void StereoWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void StereoWnd::closeEvent(QCloseEvent* event)
{
    // Closing the stereo window ends the program.
    event->ignore();
    if (frame_)
        frame_->postCommand(static_cast<unsigned>(toInt(CommandId::APP_EXIT)));
}

void StereoWnd::showMenu(QPoint globalPoint)
{
    QMenu menu(this);
    menu.addAction(QString::fromUtf8("非表示"))->setData(kHideCommand);
    menu.addAction(QString::fromUtf8("縦反転"))->setData(kMirrorVertical);
    menu.addAction(QString::fromUtf8("横反転"))->setData(kMirrorHorizontal);
    if (QAction* chosen = menu.exec(globalPoint))
        onCommand(chosen->data().toInt());
}
