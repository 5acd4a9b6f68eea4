#include "ui/WindowUtil.h"

#include "settings/IniFile.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace MFCUtil {
namespace {

// Written once at start-up, read afterwards.
bool foregroundFlag = true;

} // namespace

bool copyBitmapToClipboard(const QImage* image, const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!image || image->isNull() || !clipboard)
        return false;
    auto* data = new QMimeData;
    data->setImageData(*image);
    if (!text.empty())
        data->setText(QString::fromStdString(text));
    clipboard->setMimeData(data);
    return true;
}

bool copyTextToClipboard(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    if (text.empty())
        clipboard->clear();
    else
        clipboard->setText(QString::fromStdString(text));
    return true;
}

bool isRectOnScreen(const QRect& rect, const std::vector<QRect>& monitors)
{
    QRect virtualScreen;
    for (const QRect& m : monitors)
        virtualScreen = virtualScreen.united(m);
    if (!rect.intersects(virtualScreen))
        return false;
    for (const QRect& m : monitors)
        if (rect.intersects(m))
            return true;
    return false;
}

bool isRectOnScreen(const QRect& rect)
{
    std::vector<QRect> monitors;
    for (const QScreen* s : QGuiApplication::screens())
        monitors.push_back(s->geometry());
    return monitors.empty() || isRectOnScreen(rect, monitors);
}

void loadForegroundSetting(const IniFile& settings)
{
    foregroundFlag = settings.getBool("MONITOR", "CHANGE_LOCKTIMEOUT", true);
}

bool foregroundSetting()
{
    return foregroundFlag;
}

int controlId(const QWidget* control)
{
    const QString name = control ? control->objectName() : QString();
    bool ok = false;
    const int id = name.startsWith(QLatin1Char('c')) ? name.mid(1).toInt(&ok) : 0;
    return ok ? id : 0;
}

void bringWindowToFront(QWidget* window)
{
    if (!window)
        return;
    QWidget* top = window->window();
    if (top->isMinimized())
        top->showNormal();
    top->raise();
    top->activateWindow();
}

void activateFrame(QWidget* frame)
{
    if (!frame)
        return;
    bringWindowToFront(frame);
    frame->show();
    frame->update();
    for (QWidget* child : frame->findChildren<QWidget*>())
        child->update();
    frame->setFocus(Qt::OtherFocusReason);
}

} // namespace MFCUtil

namespace {

// The window whose drawing is suspended, if any.
QPointer<QWidget>& lockedWindow()
{
    static QPointer<QWidget> window;
    return window;
}

bool lockHeldByAnyone = false;

} // namespace

WindowUpdateLock::~WindowUpdateLock()
{
    unlock();
}

bool WindowUpdateLock::lock()
{
    if (!window_ || held_ || lockHeldByAnyone)
        return false;
    window_->setUpdatesEnabled(false);
    lockedWindow() = window_;
    lockHeldByAnyone = true;
    held_ = true;
    return true;
}

void WindowUpdateLock::unlock()
{
    if (!held_)
        return;
    held_ = false;
    lockHeldByAnyone = false;
    if (QWidget* w = lockedWindow()) {
        w->setUpdatesEnabled(true);
        w->update();
    }
    lockedWindow() = nullptr;
}
