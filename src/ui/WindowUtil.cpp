#include "ui/WindowUtil.h"

#include "settings/IniFile.h"
#include "ui/base/FontText.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontInfo>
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

constexpr std::uint8_t kFixedPitch = 1;

// Written once at start-up, read afterwards.
bool foregroundFlag = true;

void applyDesc(QFont& font, const FontDesc& d)
{
    QFont f{QString::fromStdString(d.faceName)};
    f.setPointSizeF(std::abs(d.height) / 10.0);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(d.weight <= 0 ? 400 : d.weight, 100, 900)));
    f.setItalic(d.italic != 0);
    if ((d.pitchAndFamily & 3) == kFixedPitch)
        f.setFixedPitch(true);
    font = f;
}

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

bool createFontFromText(QFont& font, std::string_view text)
{
    FontDesc d;
    if (!parseFontText(d, text))
        return false;
    applyDesc(font, d);
    return true;
}

bool createFont(QFont& font, double scale, int size, std::string_view faceName, bool bold, std::uint8_t italic,
                std::uint8_t charSet, std::uint8_t pitchAndFamily)
{
    FontDesc d;
    d.height = static_cast<std::int32_t>(size * scale + 0.5);
    d.weight = bold ? 700 : 400;
    d.italic = italic;
    d.charSet = charSet;
    d.pitchAndFamily = pitchAndFamily;
    d.faceName = limitFaceName(faceName);
    applyDesc(font, d);
    return true;
}

std::string fontToText(const QFont& font, int height)
{
    FontDesc d;
    d.height = height != 0 ? height : -QFontInfo(font).pixelSize();
    d.weight = font.weight();
    d.italic = font.italic() ? 1 : 0;
    d.pitchAndFamily = font.fixedPitch() ? kFixedPitch : 0;
    d.faceName = limitFaceName(font.family().toStdString());
    return formatFontText(d);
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
