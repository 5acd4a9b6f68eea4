// Logging a user in: the built-in administrator against the digest of the
// common settings, everybody else against the server's user record with the
// configured password scheme, then the rights of the authorisation ini and,
// when asked, the hand-over record for the other programs of the family.
// No password or digest is ever logged, and every comparison of one takes
// a time that does not depend on where the texts differ.

#include "app/base/LoginInfo.h"

#include "settings/IniFile.h"
#include "settings/IniFileMap.h"
#include "ui/base/Digest.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr const char* kAdministratorLoginId = "administrator";
constexpr const char* kInvalidLogin = "failed to login. invalid userID or password";

// Upper case of the ASCII letters; other bytes (UTF-8 sequences) unchanged.
std::string asciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void logLoginLine(Logger* logger, int level, const std::string& text)
{
    if (logger)
        logger->write(level, text, "");
}

// The typed password checked against the stored one by the scheme; the
// server-decided scheme is not handled here.
bool checkStoredPassword(const std::string& passwordType, const std::string& typed, const std::string& stored)
{
    if (passwordType == "QXReport")
        return util::checkDesCrypt(typed.c_str(), stored);
    if (passwordType == "MD5")
        return util::checkMd5Hex(typed.c_str(), stored);
    return util::constantTimeEquals(asciiUpper(typed), asciiUpper(stored));
}

} // namespace

void AuthorizeHandler::onColumn(AppReplyReader& reader, std::uint64_t length)
{
    // Only the first column counts, and only a short one can be "1".
    constexpr std::uint64_t kLongestFlag = 16;
    if (columns == 0 && length <= kLongestFlag) {
        std::string text(static_cast<std::size_t>(length), '\0');
        if (length > 0)
            reader.read(text.data(), text.size());
        accepted = text == "1";
    } else {
        reader.skip(length);
    }
    ++columns;
}

bool LoginInfo::login(Logger* logger, AppRequester* requester, bool sendVendorType, const std::string& typedId,
                      int idDigits, const std::string& passwordType, const char* typedPassword, const char* computer,
                      bool publish, bool caseSensitiveId, bool allowUnknownUser)
{
    closeMappings();

    if (typedId == kAdministratorLoginId) {
        if (!typedPassword) {
            logLoginLine(logger, Logger::kWarning, "failed to login. no password (administrator)");
            return false;
        }
        const IniFile* common = util::appContext() ? util::appContext()->getIniFile(0) : nullptr;
        const std::string stored = common ? common->getString("OPTION", "ADMINISTRATOR_PASSWORD_MD5", "") : "";
        std::string digest;
        const bool digestMade = util::md5Hex(&digest, asciiUpper(typedPassword).c_str(), "0123456789abcdef");
        if (stored.empty() || !digestMade || !util::constantTimeEquals(digest, stored)) {
            logLoginLine(logger, Logger::kWarning, "failed to login. invalid userID or password (administrator)");
            return false;
        }
        userId = typedId;
        password = stored;
        userName = administratorName();
        level = kAdministrator;
        permissions = kAdministratorPermissions;
        useSearch = useConfig = enableExcludeSpecifiedStudies = useStudyComment = true;
    } else {
        if (!requester) {
            logLoginLine(logger, Logger::kError, "failed to login. not connected web server");
            return false;
        }
        const std::string typed = typedPassword ? typedPassword : "";
        if (typedId.size() > kMaxUserIdBytes || typed.size() > kMaxPasswordBytes) {
            logLoginLine(logger, Logger::kWarning, kInvalidLogin);
            return false;
        }
        std::string id = typedId;
        if (idDigits > 0 && id.size() < static_cast<std::size_t>(idDigits))
            id.insert(0, static_cast<std::size_t>(idDigits) - id.size(), '0');

        UserInfoResultHandler record(nullptr);
        try {
            requester->request("getUserInfo", "USER=" + requester->encodeValue(id), record);
        } catch (const std::exception& e) {
            logLoginLine(logger, Logger::kError,
                         "failed to get user information (user=" + id + ")\n(" + e.what() + ")");
            return false;
        }

        if (!record.rowSeen) {
            if (!allowUnknownUser) {
                logLoginLine(logger, Logger::kWarning, kInvalidLogin);
                return false;
            }
            // An unknown user has no stored password: nothing typed is kept.
            userId = id;
            password.clear();
            userName = id;
            level = kGuest;
            permissions = kInitialPermissions;
            useSearch = true;
            useConfig = enableExcludeSpecifiedStudies = useStudyComment = false;
        } else {
            if (caseSensitiveId ? id != record.lastId : asciiUpper(id) != asciiUpper(record.lastId)) {
                logLoginLine(logger, Logger::kWarning, kInvalidLogin);
                return false;
            }
            id = record.lastId;

            bool accepted = false;
            if (passwordType == "FUJITSU") {
                AuthorizeHandler answer;
                const std::string parameters = "USERID=" + requester->encodeValue(typedId) +
                                               "&PASSWD=" + requester->encodeValue(typed) + "&CONTEXT=PLAIN&TYPE=" +
                                               (sendVendorType ? "FUJITSU" : "") +
                                               "&IGNORECASE=" + (caseSensitiveId ? "0" : "1");
                try {
                    requester->request("authentication", parameters, answer);
                } catch (const std::exception& e) {
                    logLoginLine(logger, Logger::kWarning,
                                 std::string("failed to login. getEncryption error[") + e.what() + "]");
                    return false;
                }
                accepted = answer.accepted;
            } else {
                accepted = checkStoredPassword(passwordType, typed, record.lastPassword);
            }
            if (!accepted) {
                logLoginLine(logger, Logger::kWarning, kInvalidLogin);
                return false;
            }

            // A failed fetch goes on with an empty ini, never a partial one.
            IniFileMap fetched;
            const IniFileMap none;
            const IniFile* rights = &fetched;
            if (!getAuthorizeIni(requester, fetched)) {
                logLoginLine(logger, Logger::kWarning, "getAuthorizeIni was failed");
                rights = &none;
            }
            const IniFile& authorize = *rights;
            parseAuthorization(authorize.getString("Authorize", id, "image"), level, permissions);
            userId = id;
            password = record.lastPassword;
            userName = record.lastName;

            bool search = true;
            bool config = true;
            getDefaultRights(search, config, level);
            useSearch = authorize.getBool("UseSearch", typedId, search);
            useConfig = authorize.getBool("UseConfig", typedId, config);
            enableExcludeSpecifiedStudies = authorize.getBool("EnableExcludeSpecifiedStudies", typedId, false);
            useStudyComment = authorize.getBool("UseStudyComment", typedId, false);
        }
    }

    if (computer)
        computerName = computer;
    if (publish && !writeSharedMem(logger, kClientRecordName)) {
        logLoginLine(logger, Logger::kWarning, "failed to login. can't save user information on shared memory");
        return false;
    }
    if (logger)
        logger->writeFormat(Logger::kDebug, "logined\nID:%s\nLevel:%d\nAuthor:%X\nComputer:%s", userId.c_str(), level,
                            static_cast<unsigned>(permissions), computerName.c_str());
    return true;
}

bool LoginInfo::loginWithSettings(Logger* logger, AppRequester* requester, bool sendVendorType,
                                  const std::string& typedId, int idDigits, const std::string& passwordType,
                                  const char* typedPassword, const char* computer, bool publish, bool caseSensitiveId,
                                  IniFile* settings, bool allowUnknownUser)
{
    if (!login(logger, requester, sendVendorType, typedId, idDigits, passwordType, typedPassword, computer, publish,
               caseSensitiveId, allowUnknownUser))
        return false;
    if (!settings)
        return false;
    std::uint32_t mask = permissions;
    const bool off = (mask & kOffSendDicomBit) != 0;
    const bool on = (mask & kOnSendDicomBit) != 0;
    if (off == on) {
        const bool byAuthority = settings->hasKey("OPTION", "SENDDICOM_AUTHORITY")
                                 && settings->getBoolOrBeta(true, "OPTION", "SENDDICOM_AUTHORITY", false);
        const std::uint32_t rightBit = byAuthority ? kSendDicomBit : kDicomBit;
        mask |= (mask & rightBit) ? kOnSendDicomBit : kOffSendDicomBit;
    }
    permissions = mask;
    if (publish)
        return writeSharedMem(nullptr, kClientRecordName);
    return true;
}
