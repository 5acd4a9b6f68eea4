#include "settings/config/QXAppConfHost.h"

#include "app/base/AppRequester.h"
#include "app/base/LoginInfo.h"
#include "app/base/QXApp.h"
#include "settings/IniFileManager.h"
#include "settings/UrlEncode.h"

IniFile* QXAppConfHost::getIniFile(int kind)
{
    return app.getIniFile(kind);
}

int QXAppConfHost::getUserLevel()
{
    return app.getLoginInfo()->level;
}

Logger* QXAppConfHost::getLogger()
{
    return app.getLogger();
}

std::string QXAppConfHost::getProgramFolder()
{
    return app.getProgramFolder();
}

std::string QXAppConfHost::getWorkFolder(const std::string& subFolder)
{
    return app.makeWorkFolder(subFolder);
}

bool QXAppConfHost::hasRequester()
{
    return app.getRequester() != nullptr;
}

std::unique_ptr<IniFile> QXAppConfHost::loadUserSettings(const std::string& type, const std::string& segment)
{
    return app.getLoginInfo()->loadUserSettings(app.getLogger(), app.getRequester(), type, segment, "");
}

std::unique_ptr<IniFile> QXAppConfHost::loadDefaultUserSettings(const std::string& type, const std::string& segment)
{
    return app.getLoginInfo()->loadDefaultUserSettings(app.getLogger(), app.getRequester(), type, segment, "");
}

bool QXAppConfHost::saveUserSettings(IniFile& ini, const std::string& type, const std::string& segment)
{
    auto* manager = dynamic_cast<IniFileManager*>(&ini);
    return manager &&
           app.getLoginInfo()->saveUserSettings(app.getLogger(), app.getRequester(), manager, type, segment, "");
}

std::unique_ptr<IniFileManager> QXAppConfHost::requestSharedIni(const std::string& name)
{
    AppRequester* requester = app.getRequester();
    if (!requester)
        return nullptr;
    auto ini = std::make_unique<IniFileManager>();
    requester->requestIni("getProfile", "NAME=" + util::urlEncode(name), *ini);
    return ini;
}
