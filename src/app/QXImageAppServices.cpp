// The application services that start-up and exit call, in their least
// form until the application services are built: the build date, the reset
// of the stored main-window placement, the command availability, the
// notification and the perfusion-analysis switches.

#include "app/QXImageApp.h"

#include "app/MainFrame.h"
#include "app/QXImageView.h"
#include "dicom/CTagDic.h"
#include "settings/IniFile.h"
#include "util/Logger.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The message that also re-lays out the image view.
constexpr std::int32_t kRelayoutMessage = 156;
constexpr const char* kPlacementSection = "QXImage";

} // namespace

std::string QXImageApp::getBuildDate()
{
    return __DATE__;
}

bool QXImageApp::checkWindowRects()
{
    IniFile* previous = getIniFile(2);
    if (!previous || !checkWindowRectsAtExit)
        return true;
    if (previous->hasKey(kPlacementSection, "RECT:MAIN")) {
        RECT area{0, 0, 0, 0};
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect a = screen->availableGeometry();
            area = {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
        }
        previous->setRect(kPlacementSection, "RECT:MAIN",
                          {area.left, area.top, (area.right - area.left) / 2, (area.bottom - area.top) / 2});
    }
    if (previous->hasKey(kPlacementSection, "WNDSTATE"))
        previous->setInt(kPlacementSection, "WNDSTATE", 0);
    if (previous->hasKey(kPlacementSection, "POPUPCenter"))
        previous->setPoint(kPlacementSection, "POPUPCenter", {0, 0});
    return true;
}

bool QXImageApp::isCommandDisabled(int commandId, int context)
{
    return QXApp::isCommandDisabled(commandId, context);
}

void QXImageApp::notify(std::int32_t message, std::intptr_t param, Subject* sender)
{
    Subject::notify(message, param, sender);
    if (message != kRelayoutMessage || !mainFrame)
        return;
    if (QXImageView* view = mainFrame->getImageView()) {
        view->updateGeometry();
        view->update();
    }
}

bool QXImageApp::isPerfusionAnalysisEnabled()
{
    return false;
}

void QXImageApp::loadPerfusionAnalysisOptions() {}

bool QXImageApp::openPerfusionAnalysisLog()
{
    return false;
}

void QXImageApp::closePerfusionAnalysisLog()
{
    if (!perfusionLog)
        return;
    perfusionLog->write(Logger::kMessage,
                        "--------------- application [" + logVersionText() + "] finished ---------------");
    perfusionLog.reset();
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
