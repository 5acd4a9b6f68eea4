#include "app/base/LoginInfo.h"

#include "app/base/QXApp.h"
#include "platform/NamedSharedMemory.h"
#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "ui/base/Digest.h"
#include "util/Language.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/SystemUtil.h"
#include "util/TextUtil.h"
#include "util/VMkReadException.h"

#include <cstring>
#include <exception>
#include <mutex>

#include <unistd.h>

namespace {

struct PermissionWord {
    const char* word;
    std::uint32_t bits;
    bool clears;
};

constexpr PermissionWord kPermissionWords[] = {
    {"image", 0x1, false},
    {"dicom", 0x2, false},
    {"patient", 0x8, false},
    {"info", 0x1F0, false},
    {"wwwl", 0x10, false},
    {"resrs", 0x20, false},
    {"offset", 0x40, false},
    {"spacing", 0x80, false},
    {"edit", 0x100, false},
    {"print", 0x200, false},
    {"staffstudy", 0x400, false},
    {"nopreset", 0x800, true},
    {"upload", 0x1000, false},
    {"attEdit", 0x2000, false},
    {"judge", 0x4000, false},
    {"request", 0x8000, false},
    {"hideMenu", 0x10000, true},
    {"fixedBar", 0x20000, true},
    {"fatSave", 0x40000, false},
    {"pidRef", 0x80000, false},
    {"scene", 0x100000, false},
    {"mail", 0x200000, false},
    {"round", 0x400000, false},
    {"assoc_his_es", 0x800000, false},
    {"assoc_his_us", 0x1000000, false},
    {"senddicom", 0x2000000, false},
    {"dicom_save_shortcut", 0x4000000, false},
    {"priority_local_ini", 0x8000000, false},
    {"view_inspection", 0x10000000, false},
    {"off_senddicom", 0x20000000, false},
    {"on_senddicom", 0x40000000, false},
    {"non_list_output", 0x80000000, false},
};

constexpr const char* kLevelNames[] = {"guest", "student", "general", "admin", "engineer"};

constexpr const char* kAdministratorId = "administrator";

std::mutex administratorNameLock;
std::string cachedAdministratorName;
bool administratorNameCached = false;

std::string encodedParameters(const AppRequester& requester,
                              std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty())
            out += '&';
        out += key;
        out += '=';
        out += requester.encodeValue(value);
    }
    return out;
}

} // namespace

LoginInfo::LoginInfo(QXApp* app, Logger* logger)
{
    if (!app || app->getInstanceName().empty())
        return;
    if (!util::md5Hex(&instanceKey, app->getInstanceName().c_str(), "0123456789abcdef")) {
        instanceKey.clear();
        if (logger)
            logger->writeFormat(Logger::kError,
                                "%s(%d) Cannot generate a hash key from the instance name.\nMultiple QXVindra mode "
                                "is disabled.\nInstance Name = %s Error:%s",
                                "LoginInfo::LoginInfo", __LINE__, app->getInstanceName().c_str(),
                                util::getLastErrorText().c_str());
    }
}

LoginInfo::~LoginInfo() = default;

void LoginInfo::getUserName(std::string& out, bool defaultIfEmpty) const
{
    out = userId.empty() && defaultIfEmpty ? std::string("dlluser") : userId;
}

std::string LoginInfo::levelName(int level)
{
    if (level >= kGuest && level <= kEngineer)
        return kLevelNames[level - kGuest];
    return {};
}

bool LoginInfo::isLevelInList(const std::string& list) const
{
    if (level == kAdministrator)
        return true;
    const std::string name = levelName(level);
    if (name.empty())
        return false;
    for (const std::string& token : util::splitString(list, ","))
        if (token == name)
            return true;
    return false;
}

void LoginInfo::parseAuthorization(const std::string& text, int& level, std::uint32_t& mask)
{
    level = kGuest;
    mask = kInitialPermissions;
    for (const std::string& token : util::splitString(text, ",")) {
        bool known = false;
        for (int l = kGuest; l <= kEngineer && !known; ++l)
            if (token == kLevelNames[l - kGuest]) {
                level = l;
                known = true;
            }
        if (known)
            continue;
        for (const PermissionWord& w : kPermissionWords)
            if (token == w.word) {
                mask = w.clears ? mask & ~w.bits : mask | w.bits;
                break;
            }
    }
}

int LoginInfo::parseDicomSaveMode(const std::string& text)
{
    if (text == "advanced")
        return 17;
    for (int i = 0; i < 16; ++i)
        if (text == "mode" + std::to_string(i))
            return i + 1;
    return 0;
}

void LoginInfo::getDefaultRights(bool& useSearch, bool& useConfig, int level)
{
    switch (level) {
    case kNobody:
    case kGuest:
        useSearch = true;
        useConfig = false;
        break;
    case kStudent:
        useSearch = false;
        useConfig = false;
        break;
    default:
        useSearch = true;
        useConfig = true;
        break;
    }
}

void LoginInfo::cacheAdministratorName()
{
    std::lock_guard guard(administratorNameLock);
    cachedAdministratorName = util::getMessage(msg::Administrator_944);
    administratorNameCached = true;
}

std::string LoginInfo::administratorName()
{
    registerAdministratorNameRefresher();
    {
        std::lock_guard guard(administratorNameLock);
        if (administratorNameCached)
            return cachedAdministratorName;
    }
    cacheAdministratorName();
    std::lock_guard guard(administratorNameLock);
    return cachedAdministratorName;
}

void LoginInfo::registerAdministratorNameRefresher()
{
    static std::once_flag once;
    std::call_once(once, [] { util::addMessageRefresher(&LoginInfo::cacheAdministratorName); });
}

bool LoginInfo::fetchUserInfo(Logger* logger, AppRequester* requester, std::string& name, const std::string& userId)
{
    if (userId == kAdministratorId) {
        name = administratorName();
        return true;
    }
    if (!requester)
        return false;
    try {
        UserInfoResultHandler handler(nullptr);
        requester->request("getUserInfo", encodedParameters(*requester, {{"USER", userId}}), handler);
        if (!handler.rowSeen)
            return false;
        name = handler.lastName;
        return true;
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kError,
                          "failed to get user information (user=" + userId + ")\n(" + e.what() + ")");
        return false;
    }
}

bool LoginInfo::getAuthorizeIni(AppRequester* requester, IniFile& target)
{
    if (!requester)
        return false;
    try {
        requester->requestIni("getProfile", encodedParameters(*requester, {{"NAME", "QXAuthorize.ini"}}), target);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void LoginInfo::getKeysWithoutUser(AppRequester* requester, std::vector<std::string>& out,
                                   const std::string& section) const
{
    out.clear();
    if (!requester)
        return;
    IniFileMap authorize;
    getAuthorizeIni(requester, authorize);
    std::vector<std::string> keys;
    authorize.getKeyNames(keys, section, "");
    for (const std::string& key : keys) {
        bool listed = false;
        for (const std::string& token : util::splitString(authorize.getString(section, key, ""), ","))
            if (token == userId) {
                listed = true;
                break;
            }
        if (!listed)
            out.push_back(key);
    }
}

std::vector<std::string> LoginInfo::getFilterExclusions(const std::string& section) const
{
    std::vector<std::string> keys;
    if (QXApp* app = QXApp::instance())
        getKeysWithoutUser(app->getRequester(), keys, section);
    return keys;
}

bool LoginInfo::loadUserList(AppRequester* requester, std::vector<std::unique_ptr<LoginInfo>>& list, bool namesOnly)
{
    if (!requester)
        return false;
    try {
        UserInfoResultHandler handler(&list);
        requester->request("getUserInfo", "USER=", handler);
    } catch (const std::exception&) {
        return false;
    }
    if (namesOnly)
        return true;

    int defaultMode[4];
    int useModeButton[4];
    int skipCalcCapacity[4];
    for (int i = 0; i < 4; ++i) {
        defaultMode[i] = 2;
        useModeButton[i] = 0;
        skipCalcCapacity[i] = 1;
        try {
            IniFileManager slot;
            requester->requestIni(
                "getProfile", "TYPE=DicomSave&" + encodedParameters(*requester, {{"NAME", "def" + std::to_string(i) + ".ini"}}),
                slot);
            defaultMode[i] = slot.getInt("DICOMSAVE", "DEFAULT_MODE", 2, 0, 0);
            useModeButton[i] = slot.getBool("DICOMSAVE", "USE_MODE_BUTTON", false) ? 1 : 0;
            skipCalcCapacity[i] = slot.getBool("DICOMSAVE", "SKIP_CALC_CAPACITY", true) ? 1 : 0;
        } catch (const std::exception&) {
            defaultMode[i] = 2;
            useModeButton[i] = 0;
            skipCalcCapacity[i] = 1;
        }
    }

    IniFileMap authorize;
    if (!getAuthorizeIni(requester, authorize))
        return false;
    for (auto it = list.begin(); it != list.end();) {
        LoginInfo& user = **it;
        if (user.userId == kAdministratorId) {
            it = list.erase(it);
            continue;
        }
        const std::string& id = user.userId;
        parseAuthorization(authorize.getString("Authorize", id, ""), user.level, user.permissions);
        user.dicomSaveMode = parseDicomSaveMode(authorize.getString("DicomSave", id, ""));
        user.sendTo = authorize.getString("SENDTO", id, "");
        user.report = authorize.getString("REPORT", id, "");
        for (int i = 0; i < 4; ++i) {
            user.dicomSaveDefaultMode[i] = defaultMode[i];
            user.dicomSaveUseModeButton[i] = useModeButton[i];
            user.dicomSaveSkipCalcCapacity[i] = skipCalcCapacity[i];
        }
        bool search = true;
        bool config = true;
        getDefaultRights(search, config, user.level);
        user.useAntAutoSave = authorize.getBool("UseAntAutoSave", id, true);
        user.useAnnotationSave = authorize.getBool("UseAnnotationSave", id, false);
        user.useShutterSave = authorize.getBool("UseShutterSave", id, false);
        user.useSearch = authorize.getBool("UseSearch", id, search);
        user.useConfig = authorize.getBool("UseConfig", id, config);
        user.enableExcludeSpecifiedStudies = authorize.getBool("EnableExcludeSpecifiedStudies", id, false);
        user.useStudyComment = authorize.getBool("UseStudyComment", id, false);
        user.modified = false;
        ++it;
    }
    return true;
}

UserInfoResultHandler::UserInfoResultHandler(std::vector<std::unique_ptr<LoginInfo>>* list_) : list(list_) {}

void UserInfoResultHandler::onRow()
{
    rowSeen = true;
    column = 0;
    current = nullptr;
    if (list) {
        list->push_back(std::make_unique<LoginInfo>(nullptr, nullptr));
        current = list->back().get();
    }
}

void UserInfoResultHandler::onColumn(AppReplyReader& reader, std::uint64_t length)
{
    if (length > LoginInfo::kMaxColumnLength)
        throw VMkReadException("user record column of " + std::to_string(length) + " bytes");
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (length > 0)
        reader.read(bytes.data(), bytes.size());
    const std::string text = reader.toLocalText(bytes);
    const bool nameFirst = util::isCommonDbUserLayout();
    const int passwordColumn = nameFirst ? 2 : 1;
    const int nameColumn = nameFirst ? 1 : 2;
    if (column == 0) {
        lastId = text;
        if (current)
            current->userId = text;
    } else if (column == passwordColumn) {
        // Listed users keep no password; only a single record's lookup does.
        if (!list)
            lastPassword = text;
    } else if (column == nameColumn) {
        lastName = text;
        if (current) {
            current->userName = text;
            current->modified = true;
        }
    }
    ++column;
}
