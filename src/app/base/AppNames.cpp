#include "app/base/AppNames.h"

namespace {

// "_WND", "_LWND", "_SWND" and the like: the flavour letter before the tail.
std::string flavourTail(util::AppFlavour flavour, const char* tail)
{
    return "_" + util::flavourLetter(flavour) + tail;
}

std::string frameClassName(util::AppFlavour flavour, const std::string& instanceName, const std::string& token,
                           const char* program)
{
    if (instanceName.empty())
        return program + util::flavourLetter(flavour) + "_MainFrame";
    return instanceName + "_" + token + flavourTail(flavour, "WND");
}

} // namespace

namespace util {

AppFlavour appFlavour(int standalone, int mediaViewer)
{
    if (standalone != 1)
        return AppFlavour::Server;
    return mediaViewer == 1 ? AppFlavour::MediaViewer : AppFlavour::StandaloneWorkstation;
}

std::string flavourLetter(AppFlavour flavour)
{
    switch (flavour) {
    case AppFlavour::MediaViewer:
        return "L";
    case AppFlavour::StandaloneWorkstation:
        return "S";
    case AppFlavour::Server:
        break;
    }
    return {};
}

std::string mainFrameClassName(AppFlavour flavour, const std::string& instanceName)
{
    return frameClassName(flavour, instanceName, kViewerToken, "QXImage");
}

std::string clientFrameClassName(AppFlavour flavour, const std::string& instanceName)
{
    return frameClassName(flavour, instanceName, kClientToken, "QXClient");
}

std::string mutexName(AppFlavour flavour, const std::string& instanceName, const std::string& base)
{
    const std::string tail = flavourTail(flavour, "MT");
    if (instanceName.empty())
        return base + tail;
    return instanceName + "_" + base + tail;
}

std::string workFlavourFolder(int standalone, int mediaViewer)
{
    if (mediaViewer == 1)
        return "JRV/QXtova/";
    return standalone == 1 ? "JRV/QXVindraS/" : "JRV/QXVindra/";
}

} // namespace util
