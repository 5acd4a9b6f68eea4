// The previous-value ini: what the program remembers from one run to the
// next, where it lives per flavour, how it is loaded at start-up (with the
// backup of an interrupted save, the server store and the pushed values) and
// what happens to it at exit.
#include "app/base/QXApp.h"

#include "app/base/AppRequester.h"
#include "app/base/LoginInfo.h"
#include "settings/IniFileManager.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <climits>
#include <exception>
#include <filesystem>

namespace {

std::string previousValueMessage(int id, const std::string& arg)
{
    return util::getMessage(static_cast<std::uint32_t>(id), arg);
}

// A user or computer name as one part of a file name.
std::string fileNamePart(const std::string& text)
{
    std::string out = FileUtil::makeValidBaseName(text, '_');
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

std::string QXApp::previousValueFolder()
{
    std::string folder = startupIni ? startupIni->getString("MODE", "PREVINIPATH", "") : std::string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!folder.empty() && FileUtil::makeFolder(folder, 0700))
        return folder;
    return makeWorkFolder("");
}

bool QXApp::loadPreviousValueIni(const std::string& name, bool perUserAsked)
{
    auto log = [this](int level, const std::string& text) {
        if (logger)
            logger->write(level, text);
    };
    previousValueIni = std::make_unique<IniFileManager>();
    previousValueName = name;
    previousValueIniPerUser = false;
    previousValueIniPath.clear();

    if (mediaViewer == 1 || standalone == 1) {
        // The media viewer's file is in its (per-instance) work folder.
        const std::string folder = mediaViewer == 1 ? makeWorkFolder("") : previousValueFolder();
        if (folder.empty())
            return true;  // no safe folder: an ini in memory only
        previousValueIniPath = folder + name + (mediaViewer == 1 ? "_local.ini" : ".ini");
        previousValueIni->openFile(previousValueIniPath.c_str(), -1);
        return true;
    }

    LoginInfo* login = getLoginInfo();
    const bool perUser = perUserAsked && login->level != LoginInfo::kHandOver;
    std::string user;
    login->getUserName(user, false);
    user = fileNamePart(user);
    const std::string computer = fileNamePart(login->computerName);

    bool loaded = false;
    if (requester && startupIni && startupIni->getBool("SERVER", "PREVINI_UPLOAD", false)) {
        std::string parameters = "TYPE=Local";
        if (perUser) {
            previousValueIniPerUser = true;
            if (!computer.empty())
                parameters += "&SEGMENT=" + requester->encodeValue(computer);
            parameters += "&NAME=" + requester->encodeValue(name + "_" + user + "_local.ini");
            parameters += "&DEF=" + requester->encodeValue(name + "_local.ini");
        } else {
            parameters += "&NAME=" + requester->encodeValue(name + "_local.ini");
        }
        try {
            requester->requestIni("getProfile", parameters, *previousValueIni);
            std::vector<std::string> sections;
            previousValueIni->getSectionNames(sections, "");
            loaded = !sections.empty();
        } catch (const std::exception& e) {
            log(Logger::kWarning, std::string("can't download previous value file\n") + e.what());
            previousValueIni->clear();
        }
        previousValueIniFromServer = true;
    }

    if (!loaded) {
        const std::string folder = previousValueFolder();
        if (folder.empty())
            return true;
        const std::string perUserNoComputer = folder + name + "_" + user + "_local.ini";
        std::string path;
        if (perUser && !computer.empty())
            path = folder + computer + "." + name + "_" + user + "_local.ini";
        else if (perUser)
            path = perUserNoComputer;
        else
            path = folder + name + ".ini";
        previousValueIniPath = path;
        const std::string backup = path + ".tmp";
        const bool askWhenUnreadable = perUser || perUserAsked;
        bool askUser = false;
        auto open = [this](const std::string& file) {
            previousValueIni->clear();
            return previousValueIni->openFile(file.c_str(), -1);
        };
        if (fileExists(backup)) {
            log(Logger::kWarning, previousValueMessage(msg::LoadPrevIniRestoringFromTheBackupFile_3076, backup));
            if (open(backup)) {
                previousValueIni->save(path.c_str(), 0, 1000);
                loaded = true;
            } else {
                log(Logger::kWarning, previousValueMessage(msg::LoadPrevIniFailedToRestoreFromThe_3077, backup));
                askUser = askWhenUnreadable;
            }
        } else if (open(path)) {
            loaded = true;
        } else if (fileExists(path)) {
            log(Logger::kWarning, previousValueMessage(msg::LoadPrevIniFailedToReadTheINI_3078, path));
            askUser = askWhenUnreadable;
        } else if (perUser && !computer.empty()) {
            log(Logger::kWarning, previousValueMessage(msg::LoadPrevIniTheINIFileDoesNot_3079, path));
            if (open(perUserNoComputer)) {
                previousValueIni->save(path.c_str(), 0, 1000);
                loaded = true;
            } else if (fileExists(perUserNoComputer)) {
                log(Logger::kWarning, previousValueMessage(msg::LoadPrevIniFailedToReadTheINI_3078, perUserNoComputer));
                askUser = true;
            }
        }

        if (!loaded) {
            if (askUser) {
                if (!askYesNo(util::getMessage(msg::FailedToReadUserSettingFile_3080))) {
                    log(Logger::kWarning, util::getMessage(msg::LoadPrevIniStartingDefaultINIIsCancelled_3081));
                    previousValueIni->keepFileOnDelete();
                    previousValueIni.reset();
                    return false;
                }
                log(Logger::kWarning, util::getMessage(msg::LoadPrevIniStartingDefaultINIDueTo_3082));
            }
            const std::string defaults = folder + name + "_local.ini";
            if (open(defaults)) {
                previousValueIni->save(path.c_str(), 0, 1000);
            } else {
                log(Logger::kWarning, previousValueMessage(msg::LoadPrevIniFailedToReadDefaultINI_3083, defaults));
                previousValueIni->clear();
                previousValueIni->save(path.c_str(), 0, 1000);
                if (fileExists(backup) && !FileUtil::removeFile(backup))
                    log(Logger::kWarning, previousValueMessage(msg::LoadPrevIniFailedToDeleteTheBackup_3084, backup));
            }
        }
    }

    if (previousValueIni && requester) {
        // Values the site pushes to everybody, when they are newer.
        try {
            IniFileManager shared;
            requester->requestIni("getProfile", "NAME=" + requester->encodeValue(name + "_local_All.ini"), shared);
            if (shared.getInt("file", "mente", 0, INT_MIN, INT_MAX)
                > previousValueIni->getInt("file", "mente", 0, INT_MIN, INT_MAX))
                shared.copyTo(previousValueIni.get());
        } catch (const std::exception&) {
        }
    }
    return true;
}

bool QXApp::uploadPreviousValueIni()
{
    if (!previousValueIni)
        return false;
    if (!previousValueIniFromServer) {
        previousValueIni->save2(logger.get(), nullptr, 0, 1000);
        return true;
    }
    if (!requester)
        return false;
    std::string parameters = "TYPE=Local";
    if (previousValueIniPerUser) {
        LoginInfo* login = getLoginInfo();
        std::string user;
        login->getUserName(user, false);
        const std::string computer = fileNamePart(login->computerName);
        if (!computer.empty())
            parameters += "&SEGMENT=" + requester->encodeValue(computer);
        parameters += "&NAME=" + requester->encodeValue(previousValueName + "_" + fileNamePart(user) + "_local.ini");
    } else {
        parameters += "&NAME=" + requester->encodeValue(previousValueName + "_local.ini");
    }
    try {
        requester->postLarge("putProfile", parameters, previousValueIni->toText());
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kWarning, std::string("can't upload previous value file\n") + e.what());
    }
    return true;
}

void QXApp::deletePreviousValueIni()
{
    if (!previousValueIni)
        return;
    const std::string path = previousValueIni->getPath();
    if (!path.empty())
        FileUtil::removeFile(path);
    if (logger)
        logger->write(Logger::kDebug, previousValueMessage(msg::Deleted_3085, path));
    // Nothing remembered is written back when the object goes.
    previousValueIni->clear();
}
