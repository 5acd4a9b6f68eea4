// The per-user settings files of the server's profile store.

#include "app/base/LoginInfo.h"

#include "settings/IniFileManager.h"
#include "util/Logger.h"

#include <exception>

namespace {

constexpr const char* kDefaultUserFile = "QXUserDefault";

std::string profileParameters(const AppRequester& requester, const std::string& type, const std::string& segment,
                              const std::string& name)
{
    return "TYPE=" + requester.encodeValue(type) + "&SEGMENT=" + requester.encodeValue(segment)
           + "&NAME=" + requester.encodeValue(name);
}

} // namespace

std::string LoginInfo::userFileName(const std::string& suffix) const
{
    return (level == kAdministrator ? std::string(kDefaultUserFile) : userId) + suffix + ".ini";
}

std::unique_ptr<IniFileManager> LoginInfo::loadUserSettings(Logger* logger, AppRequester* requester,
                                                            const std::string& type, const std::string& segment,
                                                            const std::string& suffix) const
{
    if (!requester || level < kGuest)
        return nullptr;
    auto result = std::make_unique<IniFileManager>();
    try {
        std::string parameters = profileParameters(*requester, type, segment, userFileName(suffix));
        if (level != kAdministrator)
            parameters += "&DEF=" + requester->encodeValue(std::string(kDefaultUserFile) + suffix + ".ini");
        requester->requestIni("getProfile", parameters, *result);
        IniFileManager shared;
        requester->requestIni("getProfile", "NAME=" + requester->encodeValue(type + "All.ini"), shared);
        if (shared.getInt("file", "mente", 0, 0, 0) > result->getInt("file", "mente", 0, 0, 0))
            shared.copyTo(result.get());
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kError, "failed to get user information (user=" + userId + ")\n(" + e.what() + ")");
        return nullptr;
    }
    return result;
}

std::unique_ptr<IniFileManager> LoginInfo::loadDefaultUserSettings(Logger* logger, AppRequester* requester,
                                                                   const std::string& type, const std::string& segment,
                                                                   const std::string& suffix)
{
    const std::int32_t kept = level;
    level = kAdministrator;
    std::unique_ptr<IniFileManager> result;
    try {
        result = loadUserSettings(logger, requester, type, segment, suffix);
    } catch (...) {
        level = kept;
        throw;
    }
    level = kept;
    return result;
}

bool LoginInfo::saveUserSettings(Logger* logger, AppRequester* requester, const IniFileManager* ini,
                                 const std::string& type, const std::string& segment, const std::string& suffix) const
{
    if (!ini || !requester || level < kStudent)
        return false;
    try {
        requester->postLarge("putProfile", profileParameters(*requester, type, segment, userFileName(suffix)),
                             ini->toText());
        return true;
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kError,
                          "failed to upload user information (user=" + userId + ")\n(" + e.what() + ")");
        return false;
    }
}
