#pragma once

// The settings host of the running program: the application object's
// settings files, logged-in user, folders, requester and profile store.

#include "settings/config/ConfHost.h"

class QXApp;

class QXAppConfHost : public ConfHost {
public:
    explicit QXAppConfHost(QXApp& application) : app(application) {}

    IniFile* getIniFile(int kind) override;
    int getUserLevel() override;
    Logger* getLogger() override;
    std::string getProgramFolder() override;
    std::string getWorkFolder(const std::string& subFolder) override;
    bool hasRequester() override;
    std::unique_ptr<IniFile> loadUserSettings(const std::string& type, const std::string& segment) override;
    std::unique_ptr<IniFile> loadDefaultUserSettings(const std::string& type, const std::string& segment) override;
    bool saveUserSettings(IniFile& ini, const std::string& type, const std::string& segment) override;
    std::unique_ptr<IniFileManager> requestSharedIni(const std::string& name) override;

private:
    QXApp& app;
};
