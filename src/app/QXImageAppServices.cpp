// The application services that start-up and exit call: the build date,
// the reset of the stored window placements and the popup position.

#include "app/QXImageApp.h"

#include "app/MainFrame.h"
#include "app/WindowPlacement.h"
#include "app/widgets/MessageBoxCustom.h"
#include "util/Messages.h"
#include "dicom/CTagDic.h"
#include "settings/IniFile.h"

#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <vector>

namespace {

constexpr const char* kPlacementSection = "QXImage";

} // namespace

bool QXImageApp::checkWindowRects()
{
    if (windowPositionsNotSaved)
        return false;
    IniFile* previous = getIniFile(2);
    if (!previous || !checkWindowRectsAtExit)
        return true;
    RECT area{0, 0, 0, 0};
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect a = screen->availableGeometry();
        area = {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    }
    WindowPlacement::resetStoredPlacements(*previous, area);
    return true;
}

POINT QXImageApp::getPopupPosition(QWidget* dialog, bool move)
{
    POINT start{0, 0};
    if (popupMode == 1) {
        if (const IniFile* previous = getIniFile(2))
            start = previous->getPoint(kPlacementSection, "POPUPCenter", POINT{0, 0});
    } else if (popupMode == 2) {
        const QPoint cursor = QCursor::pos();
        start = POINT{cursor.x(), cursor.y()};
    }
    std::vector<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back(screen->geometry());
    const int captionHeight = dialog ? dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog) : 0;
    return WindowPlacement::popupPosition(start, dialog, move, monitors, captionHeight);
}

void QXImageApp::savePopupCenter(QWidget* dialog)
{
    if (popupMode != 1 || windowPositionsNotSaved || !dialog)
        return;
    IniFile* previous = getIniFile(2);
    if (!previous)
        return;
    const QRect frame = dialog->frameGeometry();
    previous->setPoint(kPlacementSection, "POPUPCenter",
                       POINT{(2 * frame.x() + frame.width()) / 2, (2 * frame.y() + frame.height()) / 2});
}

int QXImageApp::showMessage(int messageId, const std::string& arg)
{
    return MessageBoxCustom::show(nullptr, util::getMessage(static_cast<std::uint32_t>(messageId), arg),
                                  MessageBoxCustom::MB_OK, MessageBoxCustom::Text());
}

int QXImageApp::showText(const std::string& text, int style)
{
    return MessageBoxCustom::show(nullptr, text, static_cast<std::uint32_t>(style), MessageBoxCustom::Text());
}

void QXImageApp::installMessageBox()
{
    MessageBoxCustom::Services& services = MessageBoxCustom::services();
    services.endFullScreen = [this] {
        if (mainFrame)
            mainFrame->endFullScreen();
    };
    services.popupPosition = [this](QWidget* box) {
        const POINT p = getPopupPosition(box, false);
        return QPoint(p.x, p.y);
    };
    // The language's dialog font: the other languages' templates name
    // their Latin face (the box's own default is the Japanese template's).
    if (util::getLanguageIndex() != 0) {
        services.dialogFont = [] {
            QFont::insertSubstitution("MS Shell Dlg", "DejaVu Sans");
            QFont font("MS Shell Dlg");
            font.setPointSize(8);
            return font;
        };
    }
    services.loadString = [this](int id) {
        const std::string text = getCommandText(id);
        return text.substr(0, text.find('\n'));
    };
    IniFile::setMessageBoxHandler([](const std::string& text) {
        MessageBoxCustom::show(nullptr, text, MessageBoxCustom::MB_OK | MessageBoxCustom::MB_ICONEXCLAMATION,
                               MessageBoxCustom::Text());
    });
}

void QXImageApp::removeMessageBox()
{
    MessageBoxCustom::services() = MessageBoxCustom::Services();
    IniFile::setMessageBoxHandler({});
}

bool QXImageApp::isImageSopClass(const std::string& sopClassUid)
{
    const QXImageApp* app = current();
    const CTagDic* dictionary = app ? app->getTagDic() : nullptr;
    if (!dictionary)
        return false;
    const int category = dictionary->getSOPClassCategory(sopClassUid);
    return category >= 1 && category <= 11;
}

bool QXImageApp::isMRSopClass(const std::string& sopClassUid)
{
    return sopClassUid == "1.2.840.10008.5.1.4.1.1.4" || sopClassUid == "1.2.840.10008.5.1.4.1.1.4.1"
        || sopClassUid == "1.2.840.10008.5.1.4.1.1.4.2" || sopClassUid == "1.2.840.10008.5.1.4.1.1.4.3";
}
