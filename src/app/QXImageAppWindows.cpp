// Saved window places of the viewer's windows and the small services around
// them: sub-window placements with their maximised state, dialog
// rectangles, the one-shot request to show the main frame maximised, and
// the layout message of the application's subject.

#include "app/QXImageApp.h"

#include "app/MainFrame.h"
#include "view/imageview/QXImageView.h"
#include "settings/IniFile.h"
#include "ui/WindowRectStore.h"
#include "ui/WindowUtil.h"

#include <QRect>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// The message that also lays the image view out again.
constexpr std::int32_t kLayoutMessage = 156;

// The main frame's view as the layout message sees it, while the frame does
// not implement the host interface itself.
class FrameViewLayout : public QXImageApp::ImageViewLayout {
public:
    explicit FrameViewLayout(QWidget* view) : view_(view) {}
    void recalcLayout(int) override { view_->updateGeometry(); }
    bool redrawNow() override
    {
        view_->repaint();
        return true;
    }

private:
    QWidget* view_;
};

// The rectangle of the window's normal state, in the form the ini keeps.
RECT normalRect(const QWidget* window)
{
    const bool placed = window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
    const QRect r = placed ? window->normalGeometry() : window->geometry();
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

void QXImageApp::restoreWindowPlacement(QWidget* window, const std::string& rectKey, const std::string& maxKey)
{
    const IniFile* previous = getIniFile(2);
    if (!window || !previous)
        return;
    const RECT stored = previous->getRect(MFCUtil::kWindowRectSection, rectKey, RECT{});
    if (stored == RECT{})
        return;
    QRect rect(stored.left, stored.top, std::max(0, stored.width()), std::max(0, stored.height()));
    // The caption strip must still lie on a screen (a monitor may have gone
    // since); otherwise the window keeps its own rectangle.
    const int caption = std::max(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    if (stored.width() <= 0 || !MFCUtil::isRectOnScreen(QRect(stored.left, stored.top, stored.width(), caption))) {
        const RECT own = normalRect(window);
        rect = QRect(own.left, own.top, own.width(), own.height());
    }
    const bool maximised = !maxKey.empty() && previous->getBool(MFCUtil::kWindowRectSection, maxKey, false);
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    window->setGeometry(rect);
    if (maximised)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void QXImageApp::saveWindowPlacement(QWidget* window, const std::string& rectKey, const std::string& maxKey)
{
    IniFile* previous = getIniFile(2);
    if (windowPositionsNotSaved || !window || !previous)
        return;
    const RECT rect = normalRect(window);
    // A window that never had a normal place has no placement to keep.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    previous->setRect(MFCUtil::kWindowRectSection, rectKey, rect);
    if (!maxKey.empty())
        previous->setBool(MFCUtil::kWindowRectSection, maxKey, window->isMaximized());
}

bool QXImageApp::restoreWindowRect(QWidget* window, const std::string& key, bool moveOnly, const RECT& defaultRect)
{
    const IniFile* previous = getIniFile(2);
    return previous && MFCUtil::restoreWindowRect(*previous, window, key, moveOnly, defaultRect);
}

void QXImageApp::saveWindowRect(QWidget* window, const std::string& key)
{
    IniFile* previous = getIniFile(2);
    if (windowPositionsNotSaved || !window || !previous)
        return;
    MFCUtil::saveWindowRect(*previous, window, key);
}

bool QXImageApp::takeShowMaximizedRequest()
{
    const bool requested = showMaximizedRequest;
    showMaximizedRequest = false;
    return requested;
}

void QXImageApp::notify(std::int32_t message, std::intptr_t param, Subject* sender)
{
    Subject::notify(message, param, sender);
    if (message != kLayoutMessage)
        return;
    if (mainWindowHost) {
        if (ImageViewLayout* view = mainWindowHost->getImageView()) {
            view->recalcLayout(1);
            view->redrawNow();
        }
        return;
    }
    if (!mainFrame)
        return;
    if (QXImageView* widget = mainFrame->getImageView()) {
        FrameViewLayout view(widget);
        view.recalcLayout(1);
        view.redrawNow();
    }
}
