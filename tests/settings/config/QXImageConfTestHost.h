#pragma once

// A settings host over temporary folders: the program folder, the work
// folder and the medium root are sub-folders of one fixture folder, and the
// three settings files of the application are in-memory ini objects.

#include "settings/IniFileManager.h"
#include "settings/config/ConfHost.h"
#include "settings/config/QXImageConf.h"

#include "TempDir.h"

#include <functional>
#include <memory>
#include <string>

class ConfTestHost : public ConfHost {
public:
    explicit ConfTestHost(const TempDir& dir) :
        program((dir / "medium/program/").string()), work((dir / "work/").string()),
        medium((dir / "medium/").string())
    {
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(work);
    }

    IniFile* getIniFile(int kind) override
    {
        switch (kind) {
        case 0:
            return &common;
        case 1:
            return &startup;
        case 2:
            return &previous;
        default:
            return nullptr;
        }
    }
    int getUserLevel() override { return level; }
    std::string getProgramFolder() override { return program; }
    std::string getWorkFolder(const std::string& sub) override { return sub.empty() ? work : work + sub + "/"; }
    std::string getMediumRoot() override { return medium; }
    bool hasRequester() override { return requester; }
    std::unique_ptr<IniFile> loadUserSettings(const std::string& type, const std::string&) override
    {
        if (!requester || type != "QXUser" || !userSettings)
            return nullptr;
        return userSettings();
    }
    std::unique_ptr<IniFile> loadDefaultUserSettings(const std::string& type, const std::string& s) override
    {
        return loadUserSettings(type, s);
    }
    bool saveUserSettings(IniFile&, const std::string&, const std::string&) override
    {
        ++uploads;
        return uploadResult;
    }
    std::unique_ptr<IniFileManager> requestSharedIni(const std::string& name) override
    {
        sharedName = name;
        return shared ? shared() : nullptr;
    }

    IniFileManager common;
    IniFileManager startup;
    IniFileManager previous;
    int level = 0;
    bool requester = false;
    bool uploadResult = true;
    int uploads = 0;
    std::string sharedName;
    std::function<std::unique_ptr<IniFile>()> userSettings;
    std::function<std::unique_ptr<IniFileManager>()> shared;
    std::string program;
    std::string work;
    std::string medium;
};
