#include "settings/localdb/LocalDB.h"

#include "server/db/DBException.h"
#include "server/db/DBManager.h"
#include "settings/IniFile.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/SystemUtil.h"

#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
    }
    return out;
}

bool allOf(const std::string& text, bool (*ok)(char))
{
    for (char c : text) {
        if (!ok(c)) {
            return false;
        }
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUidChar(char c) { return isDigit(c) || c == '.'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The statements of a schema file: blocks separated by blank lines, lines
// starting with "--" left out, a final ";" dropped.
std::vector<std::string> schemaStatements(std::istream& in)
{
    std::vector<std::string> out;
    std::string current;
    std::string line;
    const auto flush = [&] {
        while (!current.empty() && (current.back() == '\n' || current.back() == ' ' || current.back() == ';')) {
            current.pop_back();
        }
        if (!current.empty()) {
            out.push_back(current);
        }
        current.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            flush();
        } else if (!line.starts_with("--")) {
            current += line + "\n";
        }
    }
    flush();
    return out;
}

}  // namespace

LocalDB::Settings LocalDB::Settings::fromIni(const IniFile& ini, const std::string& section)
{
    Settings s;
    s.name = ini.getString(section, "NAME", "");
    s.kind = ini.getInt(section, "KIND", 0, 0, 9);
    s.rootFolder = ini.getString(section, "ROOT", "");
    s.backupFolder = ini.getString(section, "BACKUP", "");
    s.checkConnection = ini.getBool(section, "CHECK", false);
    s.checkStatement = ini.getString(section, "CHECK_SQL", "");
    s.retryCount = ini.getInt(section, "RETRY_COUNT", 3, 0, 100);
    s.retryWaitMs = ini.getInt(section, "RETRY_WAIT", 1000, 0, 60000);
    s.serviceFilter = splitList(ini.getString(section, "SERVICE_FILTER", ""));
    s.aeFilter = splitList(ini.getString(section, "AE_FILTER", ""));
    return s;
}

LocalDB::LocalDB(DBManager* db, Settings settings, Logger* logger)
    : db_(db), settings_(std::move(settings)), logger_(logger)
{
    for (std::string* folder : {&settings_.rootFolder, &settings_.backupFolder}) {
        if (!folder->empty() && folder->back() != '/') {
            *folder += '/';
        }
    }
}

LocalDB::~LocalDB() = default;

void LocalDB::log(int level, const std::string& text) const
{
    if (logger_) {
        logger_->write(level, text, "");
    }
}

void LocalDB::logError(const std::string& text) const
{
    log(Logger::kError, text);
}

std::string LocalDB::defaultSchemaFile() const
{
    const bool postgres = db_ && db_->dialect() == DBDialect::Kind::PostgreSQL;
    return util::getModuleFolder(postgres ? "schema/LocalDB.postgresql.sql" : "schema/LocalDB.sqlite.sql");
}

bool LocalDB::createTables(const std::string& schemaFile)
{
    if (!db_) {
        return false;
    }
    std::lock_guard guard(lock_);
    try {
        try {
            db_->execute("SELECT COUNT(*) FROM LocalStudy", 0, 0);
            return true;  // the tables are there
        } catch (const DBException&) {
        }
        std::ifstream in(schemaFile);
        if (!in) {
            logError("schema file cannot be read: " + schemaFile);
            return false;
        }
        for (const std::string& statement : schemaStatements(in)) {
            db_->execute(statement, 0, 0);
        }
        return true;
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR.\n") + e.what());
        return false;
    }
}

bool LocalDB::checkConnection(bool noRetest)
{
    std::lock_guard guard(lock_);
    return checkConnectionLocked(noRetest);
}

bool LocalDB::checkConnectionLocked(bool noRetest)
{
    if (!db_) {
        return false;
    }
    if (!settings_.checkConnection || settings_.checkStatement.empty()) {
        return true;
    }
    // A statement that keeps failing on fresh connections gives up after
    // three tries instead of holding the lock for ever.
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            db_->execute(settings_.checkStatement, 0, 1000);
            return true;
        } catch (const DBException& e) {
            log(Logger::kError, util::getMessage(msg::DBConnectionError_342, e.what()));
        }
        try {
            db_->open();
        } catch (const DBException& e) {
            log(Logger::kError, util::getMessage(msg::FailedToReconnectToDB_343, e.what()));
            return false;
        }
        log(Logger::kMessage, util::getMessage(msg::SuccessfulToReconnectToDB_344));
        if (noRetest) {
            return true;
        }
        if (attempt >= kTries) {
            return false;
        }
    }
}

bool LocalDB::isSafeUid(const std::string& uid)
{
    return !uid.empty() && uid.size() <= 64 && allOf(uid, isUidChar) && uid.find("..") == std::string::npos &&
           uid.front() != '.';
}

bool LocalDB::isSafeCreateDate(const std::string& date)
{
    return date.empty() || (date.size() == 8 && allOf(date, isDigit));
}

bool LocalDB::isSafeExtension(const std::string& extension)
{
    return extension.empty() ||
           (extension.size() >= 2 && extension.size() <= 16 && extension[0] == '.' && allOf(extension.substr(1), isAlnum));
}

std::string LocalDB::studyFolder(const std::string& uid, const std::string& createDate, const std::string& tail) const
{
    std::string path = settings_.rootFolder;
    if (uid.empty()) {
        return path;
    }
    if (createDate.size() == 8) {
        path += createDate.substr(0, 4) + "." + createDate.substr(4, 2) + "/" + createDate.substr(6, 2) + "/";
    }
    return path + uid + "/" + tail;
}
