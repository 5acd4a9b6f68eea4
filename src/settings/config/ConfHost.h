#pragma once

// What the viewer's settings object asks of the application object: its
// settings files by kind, the logged-in user's level, the log, the folders,
// and the per-user settings of the server's profile store. The application
// object implements it; tests give their own. Without a server requester the
// profile-store operations answer nothing.

// The shared-ini default below destroys a unique_ptr, which needs the
// complete class.
#include "settings/IniFileManager.h"

#include <memory>
#include <string>

class IniFile;
class IniFileManager;
class ILineRequester;
class Logger;

class ConfHost {
public:
    virtual ~ConfHost() = default;

    // 0 common settings, 1 start-up ini, 2 previous values; null when absent.
    virtual IniFile* getIniFile(int kind) = 0;
    // The logged-in user's level; -1 without login information.
    virtual int getUserLevel() = 0;
    virtual Logger* getLogger() { return nullptr; }
    // The folder of the files beside the program, ending in "/".
    virtual std::string getProgramFolder() = 0;
    // The per-user work folder with the sub-folder, ending in "/"; empty when
    // no safe folder exists.
    virtual std::string getWorkFolder(const std::string& subFolder) = 0;
    // The root of the medium the program runs from, ending in "/": the mount
    // point holding the program folder.
    virtual std::string getMediumRoot();

    // The profile store (server-connected flavour only).
    virtual bool hasRequester() { return false; }
    // The server requester the display profiles fetch their files with;
    // null without one.
    virtual ILineRequester* getLineRequester() { return nullptr; }
    virtual std::unique_ptr<IniFile> loadUserSettings(const std::string& /*type*/, const std::string& /*segment*/)
    {
        return nullptr;
    }
    virtual std::unique_ptr<IniFile> loadDefaultUserSettings(const std::string& /*type*/,
                                                             const std::string& /*segment*/)
    {
        return nullptr;
    }
    virtual bool saveUserSettings(IniFile& /*ini*/, const std::string& /*type*/, const std::string& /*segment*/)
    {
        return false;
    }
    // The shared settings file of the store ("getProfile" with its name);
    // null when there is none. May throw an exception derived from
    // std::exception on a broken reply.
    virtual std::unique_ptr<IniFileManager> requestSharedIni(const std::string& /*name*/) { return nullptr; }

    // The mount point holding a folder: walks up while the device stays.
    static std::string mountPointOf(const std::string& folder);
};
