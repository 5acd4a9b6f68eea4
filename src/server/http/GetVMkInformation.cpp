#include "server/http/GetVMkInformation.h"

#include "server/http/VMkRequester.h"
#include "settings/IniFileManager.h"

#include <exception>

bool GetVMkInformation::load(VMkRequester* requester)
{
    if (!requester)
        return false;
    try {
        IniFileManager settings;
        requester->requestIni("getREdAvadudSetting", "", settings);
        if (settings.isEmpty())
            return false;
        aeTitle = settings.getString("Config", "AE", "REDAVADUD");
        address = settings.getString("Config", "IP", "127.0.0.1");
        port = settings.getInt("Config", "Port", 5000, 0, 0);
        sendCharset = requester->getSendCharset();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
