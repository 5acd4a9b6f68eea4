#include "ui/WindowRectStore.h"

#include "settings/IniFile.h"
#include "ui/WindowUtil.h"
#include "util/WinTypes.h"

#include <algorithm>

#include <QStyle>
#include <QRect>
#include <QWidget>

namespace MFCUtil {

void saveWindowRect(IniFile& ini, const QWidget* window, const std::string& key)
{
    if (!window)
        return;
    const QRect r = window->geometry();
    ini.setRect(kWindowRectSection, key, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

bool restoreWindowRect(const IniFile& ini, QWidget* window, const std::string& key, bool moveOnly,
                       const RECT& defaultRect)
{
    if (!window)
        return false;
    const RECT r = ini.getRect(kWindowRectSection, key, defaultRect);
    if (r == RECT{})
        return false;
    const int caption = std::max(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    if (r.width() <= 0 || !isRectOnScreen(QRect(r.left, r.top, r.width(), caption)))
        return false;
    if (moveOnly)
        window->setGeometry(QRect(r.left, r.top, window->width(), window->height()));
    else
        window->setGeometry(QRect(r.left, r.top, r.width(), std::max(0, r.height())));
    return true;
}

} // namespace MFCUtil
