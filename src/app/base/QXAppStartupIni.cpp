// The start-up ini set, the common ini of the server's profile store, the
// general file fetch, the sub-server status file and the terminal list.

#include "app/base/QXApp.h"

#include "app/base/AppRequester.h"
#include "app/base/FileResultHandler.h"
#include "app/base/LoginInfo.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/StudyTextUtil.h"
#include "util/SystemUtil.h"

#include <cstdio>
#include <exception>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kStatusFile = "REdAvadudStatus.ini";
constexpr const char* kStatusSection = "STATUS";
// Every permission bit but this one leaves patient information visible.
constexpr std::uint32_t kPatientPermission = 0x8;

std::string profileParameter(const AppRequester& requester, const std::string& name)
{
    return "NAME=" + requester.encodeValue(name);
}

std::string fillMessage(int id, const std::string& value)
{
    return util::getMessage(static_cast<std::uint32_t>(id), value);
}

} // namespace

bool QXApp::loadStartupIni()
{
    startupIni.reset();
    auto ini = std::make_unique<IniFileMap>();
    bool ok = ini->openFile((programFolder + "QXLocal.ini").c_str(), 3);
    if (!ok)
        ok = ini->openFile((programFolder + "QXCommon.ini").c_str(), 3);
    startupIni = std::move(ini);
    return ok;
}

bool QXApp::loadServerProfiles()
{
    commonIni.reset();
    if (!requester)
        return false;
    auto common = std::make_unique<IniFileMap>();
    try {
        requester->requestIni("getProfile", profileParameter(*requester, "QXCommon.ini"), *common);
    } catch (const std::exception& e) {
        logLine(Logger::kError, std::string("not found QXCommon.ini\n") + e.what());
        return false;
    }
    commonIni = std::move(common);
    if (!startupIni)
        return true;
    // The values pushed to every workstation: taken into the start-up
    // settings in memory when they are newer. The start-up file is never
    // rewritten (they come again at every start).
    try {
        IniFileManager pushed;
        requester->requestIni("getProfile", profileParameter(*requester, "QXLocalAll.ini"), pushed);
        if (startupIni->getInt("file", "mente", 0, 0, 0) < pushed.getInt("file", "mente", 0, 0, 0))
            pushed.copyTo(startupIni.get());
    } catch (const std::exception&) {
        // the start-up settings stay as read
    }
    return true;
}

std::string QXApp::getAnyFile(const std::string& name, const std::string& folder)
{
    if (standalone == 1) {
        const std::string path = folder.empty() ? programFolder + name : FileUtil::addBackslash(folder) + name;
        if (util::fileExists(path))
            return path;
        logLine(Logger::kDebug, fillMessage(msg::CouldNotAcquireThe_3838, name) + " : " + path);
        return {};
    }
    if (!requester)
        return {};
    std::string target = folder;
    if (target.empty()) {
        target = makeWorkFolder("Temp");
        if (target.empty()) {
            logLine(Logger::kDebug, fillMessage(msg::FailedToCreateA_3836, name) + " : " + getWorkFolder("Temp"));
            return {};
        }
    }
    const std::string path = FileUtil::addBackslash(target) + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        logLine(Logger::kDebug, fillMessage(msg::FailedToCreateA_3836, name) + " : " + path);
        return {};
    }
    bool found = false;
    try {
        FileResultHandler handler(fd, name);
        requester->request("getProfile", profileParameter(*requester, name), handler);
        found = handler.isFound();
    } catch (const std::exception&) {
        found = false;
    }
    if (found && ::fsync(fd) != 0)
        found = false;
    if (::close(fd) != 0)
        found = false;
    if (!found) {
        // What was written so far stays for a look at the reply.
        logLine(Logger::kDebug, fillMessage(msg::CouldNotAcquireTheFromServer_3837, name));
        return {};
    }
    return path;
}

bool QXApp::saveServerStatus()
{
    const std::string folder = makeWorkFolder("");
    if (folder.empty())
        return false;
    IniFileManager status;
    status.openFile((folder + kStatusFile).c_str(), -1);
    status.removeSection(kStatusSection, false);
    bool written = false;
    anySubServerDown = false;
    for (const auto& server : subServers) {
        const std::string host = server->getHostName();
        if (status.getBool(kStatusSection, host, true) == server->isUnavailable()) {
            status.setBool(kStatusSection, host, !server->isUnavailable());
            written = true;
        }
        if (server->isUnavailable())
            anySubServerDown = true;
    }
    if (written)
        status.save(nullptr, 0, 1000);
    // Otherwise the emptied section is written when the object goes.
    return written;
}

bool QXApp::loadServerStatus()
{
    IniFileMap status;
    const std::string folder = getWorkFolder("");
    if (!folder.empty())
        status.openFile((folder + kStatusFile).c_str(), -1);
    for (const auto& server : subServers)
        server->setUnavailable(!status.getBool(kStatusSection, server->getHostName(), true));
    return true;
}

bool QXApp::readServerStatus()
{
    const std::string folder = getWorkFolder("");
    if (folder.empty())
        return true;
    IniFileMap status;
    status.openFile((folder + kStatusFile).c_str(), -1);
    std::vector<std::string> hosts;
    status.getKeyNames(hosts, kStatusSection, "");
    for (const std::string& host : hosts)
        if (!status.getBool(kStatusSection, host, true))
            return false;
    return true;
}

bool QXApp::isAnonymousAddress(const IniFile& terminals, const std::string& address)
{
    constexpr const char* section = "ANNONYM";
    if (terminals.hasKey(section, address))
        return terminals.getBool(section, address, false);
    std::string text = address;
    for (auto dot = text.rfind('.'); dot != std::string::npos; dot = text.rfind('.')) {
        const std::string pattern = text.substr(0, dot + 1) + "*";
        if (terminals.hasKey(section, pattern))
            return terminals.getBool(section, pattern, false);
        text.resize(dot);
    }
    return false;
}

bool QXApp::isAnonymousTerminal()
{
    if (!userLoginOption)
        return startupIni && !startupIni->getBool("OPTION", "PATIENTINFOSAVE", true);
    if ((getLoginInfo()->permissions & kPatientPermission) == 0)
        return true;
    if (!requester)
        return false;
    IniFileManager terminals;
    try {
        requester->requestIni("getProfile", profileParameter(*requester, "QXTerminal.ini"), terminals);
    } catch (const std::exception&) {
        return false;
    }
    return isAnonymousAddress(terminals, util::getLocalIPAddress());
}
