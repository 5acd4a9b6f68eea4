#include "settings/UserIniFileLoader.h"

#include "settings/IniFileManager.h"
#include "settings/IniRequester.h"
#include "settings/UrlEncode.h"
#include "util/CodePage.h"
#include "util/Logger.h"

#include <exception>

namespace {

constexpr const char* kCommand = "getProfile";
constexpr const char* kUserType = "QXUser";

// A parameter value as the server reads it: in its code page, URL-encoded.
std::string serverValue(const std::string& text)
{
    return util::urlEncode(util::fromUtf8(text));
}

} // namespace

UserIniFileLoader::UserIniFileLoader(Logger* logger, IniRequester* requester) : logger(logger), requester(requester) {}

UserIniFileLoader::~UserIniFileLoader() = default;

void UserIniFileLoader::logFailure(const std::string& text) const
{
    if (logger)
        logger->write(Logger::kError, text);
}

bool UserIniFileLoader::load(const std::string& userName, const char* segment)
{
    if (!requester) {
        logFailure("failed to get user information (user=" + userName + ")\n(no application server)");
        return false;
    }
    const std::string userFile = userName + ".ini";
    const std::string defaultFile = std::string("QXUserDefault") + ".ini";
    const std::string parameters = "TYPE=" + serverValue(kUserType) + "&SEGMENT=" + serverValue(segment ? segment : "") +
                                   "&NAME=" + serverValue(userFile) + "&DEF=" + serverValue(defaultFile);
    try {
        requester->requestIni(kCommand, parameters, *this);
    } catch (const std::exception& e) {
        logFailure("failed to get user information (user=" + userName + ")\n(" + e.what() + ")");
        return false;
    }
    // The shared user file: its keys win when its maintenance number is newer.
    try {
        IniFileManager shared;
        requester->requestIni(kCommand, "NAME=" + serverValue(std::string(kUserType) + "All.ini"), shared);
        if (getInt("file", "mente", 0, 0, 0) < shared.getInt("file", "mente", 0, 0, 0))
            shared.copyTo(this);
    } catch (const std::exception& e) {
        logFailure("failed to get shared user information (user=" + userName + ")\n(" + e.what() + ")");
        return false;
    }
    return true;
}
