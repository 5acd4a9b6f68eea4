#include "server/db/DBDiagnostics.h"

#include "server/db/DBException.h"
#include "util/TextUtil.h"

namespace {

int classifyRecord(DBDialect::Kind kind, const DBDiagnostics::Record& r)
{
    const std::string& s = r.state;
    if (s.starts_with("08") || s == "57P01" || s == "57P02" || s == "57P03") {
        return DBException::ConnectionLost;
    }
    if (s == "55P03" || s == "HYT00") {
        return DBException::LockTimeout;
    }
    if (s == "23505") {
        return DBException::DuplicateKey;
    }
    switch (kind) {
    case DBDialect::Kind::SqlServer:
        if (r.native == 1222) {
            return DBException::LockTimeout;
        }
        if (r.native == 2601 || r.native == 2627) {
            return DBException::DuplicateKey;
        }
        break;
    case DBDialect::Kind::SQLite:
        // SQLITE_BUSY, SQLITE_LOCKED (and their extended codes).
        if ((r.native & 0xff) == 5 || (r.native & 0xff) == 6) {
            return DBException::LockTimeout;
        }
        // SQLITE_CONSTRAINT covers NOT NULL and CHECK as well: only unique keys.
        if ((r.native & 0xff) == 19 && (r.message.find("UNIQUE") != std::string::npos ||
                                        r.message.find("PRIMARY KEY") != std::string::npos ||
                                        r.message.find("not unique") != std::string::npos)) {
            return DBException::DuplicateKey;
        }
        break;
    case DBDialect::Kind::PostgreSQL:
        break;
    }
    return DBException::Other;
}

} // namespace

int DBDiagnostics::classify(DBDialect::Kind kind) const
{
    for (const Record& r : records) {
        if (const int code = classifyRecord(kind, r); code != DBException::Other) {
            return code;
        }
    }
    return DBException::Other;
}

std::string DBDiagnostics::text(std::size_t maxChars) const
{
    std::string all;
    for (const Record& r : records) {
        if (!all.empty()) {
            all += '\n';
        }
        all += r.message + " (State:" + r.state + ",Native:" + std::to_string(r.native) + ")";
    }
    std::size_t chars = 0;
    for (std::size_t i = 0; i < all.size(); i += util::charLength(all, i)) {
        if (++chars > maxChars) {
            return all.substr(0, i);
        }
    }
    return all;
}
