// The work folder, the drag-out folder, the names of the family and the
// single-instance mutex of the application object.

#include "app/base/QXApp.h"

#include "app/base/AppNames.h"
#include "platform/ModuleInfo.h"
#include "platform/ProcMonUtil.h"
#include "platform/RuntimeFolder.h"
#include "settings/IniFile.h"
#include "util/CReplacement.h"
#include "util/FileUtil.h"
#include "util/Logger.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of this user's own: a missing one is fine (it is made 0700 when
// needed); one that is there must be a real folder (no symbolic link) owned
// by this user.
bool isOwnFolderOrMissing(const std::string& path, std::string& reason)
{
    struct stat st {};
    if (::lstat(FileUtil::removeBackslashes(path).c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        reason = std::system_category().message(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode))
        reason = "a symbolic link";
    else if (!S_ISDIR(st.st_mode))
        reason = "not a folder";
    else if (st.st_uid != ::geteuid())
        reason = "another user's folder";
    else
        return true;
    return false;
}

// The application-data folder ($XDG_DATA_HOME, else ~/.local/share), with a
// trailing "/"; without either, a folder of this user in the temporary
// directory, made 0700 and checked like the runtime folder (empty when it
// is unsafe).
std::string applicationDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return FileUtil::addBackslash(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return FileUtil::addBackslash(home) + ".local/share/";
    return util::privateTempFolder("qxv-data-");
}

} // namespace

std::string QXApp::workBaseFolder()
{
    std::string base;
    const std::string profilePath = startupIni ? startupIni->getString("MODE", "PROFILEPATH", "") : std::string();
    if (!profilePath.empty()) {
        std::string reason;
        if (isOwnFolderOrMissing(profilePath, reason))
            base = FileUtil::addBackslash(profilePath);
        else
            logLine(Logger::kError, "[MODE] PROFILEPATH refused (" + reason + "): " + profilePath);
    }
    if (base.empty()) {
        const std::string data = applicationDataFolder();
        if (data.empty())
            return {};
        base = data + util::workFlavourFolder(standalone, mediaViewer);
    }
    // Each instance keeps its own previous values, caches and logs.
    if (startupIni && !startupIni->getString("GENERAL", "INSTANCE", "").empty() && !instanceName.empty()
        && instanceName.find('/') == std::string::npos && instanceName != "." && instanceName != "..")
        base += instanceName + "/";
    return base;
}

std::string QXApp::getWorkFolder(const std::string& subFolder)
{
    std::string folder = workBaseFolder();
    if (folder.empty())
        return {};
    if (!subFolder.empty())
        folder = FileUtil::addBackslash(folder + subFolder);
    return folder;
}

std::string QXApp::makeWorkFolder(const std::string& subFolder)
{
    std::string folder = getWorkFolder(subFolder);
    if (folder.empty() || !FileUtil::makeFolder(folder, 0700))
        return {};
    return folder;
}

std::string QXApp::getDragImageFolder()
{
    const std::string dir = startupIni ? startupIni->getString("DND_OUTPUT", "DIR", "") : std::string();
    std::string folder;
    if (dir.empty()) {
        folder = getWorkFolder("DnDImage");
    } else {
        folder = FileUtil::addBackslash(dir) + "DnDImage";
        // Writes never go beside the program: a relative folder lies below
        // the work folder.
        if (folder[0] != '/') {
            const std::string work = getWorkFolder("");
            if (work.empty())
                return {};
            folder = work + folder;
        }
    }
    return FileUtil::removeBackslashes(folder);
}

std::string QXApp::getMainFrameClassName() const
{
    return util::mainFrameClassName(util::appFlavour(standalone, mediaViewer), instanceName);
}

std::string QXApp::getClientFrameClassName() const
{
    return util::clientFrameClassName(util::appFlavour(standalone, mediaViewer), instanceName);
}

std::string QXApp::getMutexName(const std::string& base) const
{
    return util::mutexName(util::appFlavour(standalone, mediaViewer), instanceName, base);
}

bool QXApp::isAlreadyRunning(const std::string& mutexName, int messageId)
{
    instanceMutexHolder.reset();
    instanceMutexError.clear();
    instanceMutexHolder = std::make_unique<ProcMonUtil>(mutexName, messageId, programFolder);
    if (instanceMutexHolder->createMutex(logger.get()))
        return false;
    if (instanceMutexHolder->mutexFailed()) {
        instanceMutexError = "failed to create mutex " + mutexName + "\n" + instanceMutexHolder->getMutexError();
        return false;
    }
    return true;
}

std::string QXApp::resolveAutoSavePath(const std::string& configured, const std::string& caller)
{
    const auto trace = [this, &caller](int line, const std::string& text) {
        if (logger)
            logger->write(Logger::kDebug, caller + "(" + std::to_string(line) + ") " + text);
    };
    std::string path = configured;
    trace(__LINE__, "path=" + path);
    std::string appData;
    const bool found = util::getSpecialFolder(util::kFolderAppData, appData);
    trace(__LINE__, std::string("getSpecialFolder()=") + (found ? "true" : "false") + ", path=" + appData);
    if (found)
        util::replaceAll(path, "%APPDATA%", FileUtil::removeBackslashes(appData));
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (!path.empty() && path[0] != '/') {
        const std::string work = getWorkFolder("");
        path = work.empty() ? std::string() : std::filesystem::path(work + path).lexically_normal().string();
    }
    trace(__LINE__, "the lasted path=" + path);
    return path;
}
