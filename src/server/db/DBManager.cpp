#include "server/db/DBManager.h"

#include "server/db/DBDiagnostics.h"
#include "server/db/DBException.h"
#include "server/db/DBLogger.h"
#include "server/db/SQLParser.h"
#include "util/TextUtil.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kLevelDebug = 0;
constexpr int kLevelWarning = 2;
constexpr SQLULEN kLoginTimeoutSeconds = 15;
constexpr std::size_t kLongText = 4000;     // characters; longer texts bind as long data
constexpr std::size_t kLongBinary = 8000;   // bytes

// UTF-8 <-> UTF-16 (SQLWCHAR) ------------------------------------------------

std::vector<SQLWCHAR> toWide(std::string_view s)
{
    std::vector<SQLWCHAR> w;
    w.reserve(s.size() + 1);
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xF5) {
            n = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t v = c & (0x3F >> (n - 1));
            bool ok = i + n <= s.size();
            for (std::size_t k = 1; ok && k < n; ++k) {
                const unsigned char t = static_cast<unsigned char>(s[i + k]);
                ok = (t & 0xC0) == 0x80;
                v = (v << 6) | (t & 0x3F);
            }
            const char32_t minimum = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
            if (ok && v >= minimum && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
            } else {
                n = 1;
            }
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            w.push_back(static_cast<SQLWCHAR>(0xD800 + (cp >> 10)));
            w.push_back(static_cast<SQLWCHAR>(0xDC00 + (cp & 0x3FF)));
        } else {
            w.push_back(static_cast<SQLWCHAR>(cp));
        }
    }
    return w;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string fromWide(const SQLWCHAR* w, std::size_t n)
{
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = w[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

SQLWCHAR* sqlText(std::vector<SQLWCHAR>& w)
{
    if (w.empty() || w.back() != 0) {
        w.push_back(0);
    }
    return w.data();
}

// Diagnostics -----------------------------------------------------------------

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

DBDiagnostics readDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    DBDiagnostics d;
    for (SQLSMALLINT rec = 1; rec < 32; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &native, message,
                                            static_cast<SQLSMALLINT>(std::size(message)), &length);
        if (!succeeded(rc)) {
            break;
        }
        const std::size_t n = std::min<std::size_t>(std::max<SQLSMALLINT>(length, 0), std::size(message) - 1);
        d.records.push_back({fromWide(state, 5), static_cast<long>(native), fromWide(message, n)});
    }
    if (d.records.empty()) {
        d.records.push_back({"HY000", 0, "unknown database error"});
    }
    return d;
}

// A failed ODBC call of a statement, before it is classified.
struct StatementError {
    DBDiagnostics diagnostics;
};

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle)
{
    if (!succeeded(rc) && rc != SQL_NO_DATA) {
        throw StatementError{readDiagnostics(type, handle)};
    }
}

// One statement handle.
class Statement {
public:
    explicit Statement(SQLHDBC dbc)
    {
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_))) {
            h_ = SQL_NULL_HSTMT;
            throw StatementError{readDiagnostics(SQL_HANDLE_DBC, dbc)};
        }
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    SQLHSTMT get() const { return h_; }
    void check(SQLRETURN rc) const { ::check(rc, SQL_HANDLE_STMT, h_); }

private:
    SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// The buffers of bound parameters live until the statement has run.
class ParameterBinding {
public:
    ParameterBinding(const Statement& st, const DBParams& params) : indicators_(params.size())
    {
        for (std::size_t i = 0; i < params.size(); ++i) {
            bind(st, static_cast<SQLUSMALLINT>(i + 1), params[i], indicators_[i]);
        }
    }

private:
    template <typename T>
    void* store(const T& value)
    {
        auto& b = buffers_.emplace_back(sizeof(T));
        std::memcpy(b.data(), &value, sizeof(T));
        return b.data();
    }

    void bind(const Statement& st, SQLUSMALLINT n, const DBValue& value, SQLLEN& ind)
    {
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 1;
        SQLSMALLINT digits = 0;
        void* data = nullptr;
        SQLLEN length = 0;
        if (std::holds_alternative<std::monostate>(value)) {
            data = store(char(0));
            ind = SQL_NULL_DATA;
        } else if (const bool* b = std::get_if<bool>(&value)) {
            const unsigned char bit = *b ? 1 : 0;
            data = store(bit);
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            ind = 0;
        } else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
            data = store(static_cast<SQLBIGINT>(*i));
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            size = 19;
            ind = 0;
        } else if (const DBFloat* f = std::get_if<DBFloat>(&value)) {
            data = store(static_cast<SQLREAL>(f->value));
            cType = SQL_C_FLOAT;
            sqlType = SQL_REAL;
            size = 7;
            ind = 0;
        } else if (const double* d = std::get_if<double>(&value)) {
            data = store(static_cast<SQLDOUBLE>(*d));
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            size = 15;
            ind = 0;
        } else if (const DBTimestamp* t = std::get_if<DBTimestamp>(&value)) {
            SQL_TIMESTAMP_STRUCT ts{};
            ts.year = static_cast<SQLSMALLINT>(t->year);
            ts.month = static_cast<SQLUSMALLINT>(t->month);
            ts.day = static_cast<SQLUSMALLINT>(t->day);
            ts.hour = static_cast<SQLUSMALLINT>(t->hour);
            ts.minute = static_cast<SQLUSMALLINT>(t->minute);
            ts.second = static_cast<SQLUSMALLINT>(t->second);
            data = store(ts);
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            size = 19;
            ind = 0;
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            std::vector<SQLWCHAR> w = toWide(*s);
            const std::size_t chars = w.size();
            auto& b = buffers_.emplace_back((chars + 1) * sizeof(SQLWCHAR));
            std::memcpy(b.data(), w.data(), chars * sizeof(SQLWCHAR));
            data = b.data();
            cType = SQL_C_WCHAR;
            sqlType = chars > kLongText ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            size = std::max<std::size_t>(chars, 1);
            length = static_cast<SQLLEN>((chars + 1) * sizeof(SQLWCHAR));
            ind = static_cast<SQLLEN>(chars * sizeof(SQLWCHAR));
        } else if (const DBBinary* bin = std::get_if<DBBinary>(&value)) {
            auto& b = buffers_.emplace_back(std::max<std::size_t>(bin->bytes.size(), 1));
            std::memcpy(b.data(), bin->bytes.data(), bin->bytes.size());
            data = b.data();
            cType = SQL_C_BINARY;
            sqlType = bin->bytes.size() > kLongBinary ? SQL_LONGVARBINARY : SQL_VARBINARY;
            size = std::max<std::size_t>(bin->bytes.size(), 1);
            length = static_cast<SQLLEN>(b.size());
            ind = static_cast<SQLLEN>(bin->bytes.size());
        }
        st.check(SQLBindParameter(st.get(), n, SQL_PARAM_INPUT, cType, sqlType, size, digits, data, length, &ind));
    }

    std::vector<std::vector<char>> buffers_;
    std::vector<SQLLEN> indicators_;
};

// Columns and rows -------------------------------------------------------------

struct Column {
    std::string name;
    SQLSMALLINT type = 0;
    bool binary = false;
};

std::vector<Column> describeColumns(const Statement& st, SQLSMALLINT count)
{
    std::vector<Column> columns(static_cast<std::size_t>(count));
    for (SQLSMALLINT c = 0; c < count; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        st.check(SQLDescribeColW(st.get(), static_cast<SQLUSMALLINT>(c + 1), name,
                                 static_cast<SQLSMALLINT>(std::size(name)), &nameLength, &type, &size, &digits,
                                 &nullable));
        Column& col = columns[static_cast<std::size_t>(c)];
        col.name = fromWide(name, std::min<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0), std::size(name) - 1));
        col.type = type;
        col.binary = type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
    }
    return columns;
}

template <typename T>
bool getFixed(const Statement& st, SQLUSMALLINT n, SQLSMALLINT cType, T& value)
{
    SQLLEN ind = 0;
    st.check(SQLGetData(st.get(), n, cType, &value, sizeof(T), &ind));
    return ind != SQL_NULL_DATA;
}

// Reads a long value in pieces; false for NULL.
bool getLong(const Statement& st, SQLUSMALLINT n, SQLSMALLINT cType, std::vector<char>& out)
{
    const std::size_t terminator = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 0;
    char buffer[16384];
    out.clear();
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st.get(), n, cType, buffer, sizeof(buffer), &ind);
        if (rc == SQL_NO_DATA) {
            return true;
        }
        st.check(rc);
        if (ind == SQL_NULL_DATA) {
            return false;
        }
        const std::size_t room = sizeof(buffer) - terminator;
        const bool truncated = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || static_cast<std::size_t>(ind) > room);
        const std::size_t got = truncated ? room : std::min(static_cast<std::size_t>(std::max<SQLLEN>(ind, 0)), room);
        out.insert(out.end(), buffer, buffer + got);
        if (!truncated) {
            return true;
        }
    }
}

DBValue fetchValue(const Statement& st, SQLUSMALLINT n, const Column& col)
{
    switch (col.type) {
    case SQL_BIT: {
        unsigned char b = 0;
        return getFixed(st, n, SQL_C_BIT, b) ? DBValue(b != 0) : DBValue();
    }
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
        SQLBIGINT i = 0;
        return getFixed(st, n, SQL_C_SBIGINT, i) ? DBValue(static_cast<std::int64_t>(i)) : DBValue();
    }
    case SQL_REAL: {
        SQLREAL f = 0;
        return getFixed(st, n, SQL_C_FLOAT, f) ? DBValue(DBFloat{f}) : DBValue();
    }
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        SQLDOUBLE d = 0;
        return getFixed(st, n, SQL_C_DOUBLE, d) ? DBValue(d) : DBValue();
    }
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!getFixed(st, n, SQL_C_TYPE_TIMESTAMP, ts)) {
            return {};
        }
        return DBTimestamp{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second};
    }
    default:
        break;
    }
    std::vector<char> bytes;
    if (col.binary) {
        if (!getLong(st, n, SQL_C_BINARY, bytes)) {
            return {};
        }
        return DBBinary{std::vector<unsigned char>(bytes.begin(), bytes.end())};
    }
    if (!getLong(st, n, SQL_C_WCHAR, bytes)) {
        return {};
    }
    std::vector<SQLWCHAR> w(bytes.size() / sizeof(SQLWCHAR));
    if (!w.empty())
        std::memcpy(w.data(), bytes.data(), w.size() * sizeof(SQLWCHAR));
    return fromWide(w.data(), w.size());
}

void deliver(DBResultReader& reader, const Column& col, int index, const DBValue& value)
{
    if (col.binary) {
        const DBBinary* b = std::get_if<DBBinary>(&value);
        reader.onBinaryColumn(col.name, index, b ? b->bytes.data() : nullptr, b ? b->bytes.size() : 0);
    } else {
        reader.onColumn(col.name, index, DBManager::formatValue(value));
    }
}

// Streams the rows of an executed statement; returns the number of rows.
int streamRows(const Statement& st, SQLSMALLINT count, DBResultReader& reader,
               std::vector<DBResultReader::Group>* groups)
{
    const std::vector<Column> columns = describeColumns(st, count);
    const int last = count - 1;
    const bool grouped = groups && !groups->empty();
    if (!grouped) {
        reader.onBegin();
    }
    int rows = 0;
    bool openInner = true;
    std::vector<DBValue> values(columns.size());
    for (;;) {
        const SQLRETURN rc = SQLFetch(st.get());
        if (rc == SQL_NO_DATA) {
            break;
        }
        st.check(rc);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            values[c] = fetchValue(st, static_cast<SQLUSMALLINT>(c + 1), columns[c]);
        }
        ++rows;
        if (!grouped) {
            reader.onRowBegin(count);
            for (int c = 0; c <= last; ++c) {
                deliver(reader, columns[c], c, values[c]);
            }
            reader.onRowEnd();
            continue;
        }
        auto& gs = *groups;
        for (std::size_t g = 0; g < gs.size(); ++g) {
            DBResultReader::Group& group = gs[g];
            if (group.keyColumn < 0 || group.keyColumn > last) {
                throw DBException("invalid group column " + std::to_string(group.keyColumn));
            }
            const std::string key = DBManager::formatValue(values[group.keyColumn]);
            if (openInner) {
                reader.onGroupOpen(group);
            } else if (key == group.currentKey) {
                continue;
            } else {
                for (std::size_t inner = gs.size() - 1; inner > g; --inner) {
                    reader.onGroupItemEnd(gs[inner]);
                    reader.onGroupClose(gs[inner]);
                }
                reader.onGroupItemEnd(group);
                openInner = true;
            }
            reader.onGroupItemBegin(group);
            group.currentKey = key;
            const int end = group.lastColumn < 0 ? last : std::min(group.lastColumn, last);
            for (int c = group.keyColumn; c <= end; ++c) {
                deliver(reader, columns[c], c, values[c]);
            }
        }
        openInner = false;
    }
    if (!grouped) {
        reader.onEnd();
    } else if (rows > 0) {
        for (std::size_t g = groups->size(); g-- > 0;) {
            reader.onGroupItemEnd((*groups)[g]);
            reader.onGroupClose((*groups)[g]);
        }
    }
    return rows;
}

} // namespace

// The ODBC handles of one connection.
struct DBManager::Odbc {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;

    Odbc()
    {
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) ||
            !succeeded(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
            throw DBException("database open error (no ODBC environment)");
        }
    }
    ~Odbc()
    {
        disconnect();
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    void disconnect()
    {
        if (dbc != SQL_NULL_HDBC) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            dbc = SQL_NULL_HDBC;
        }
    }
    // What the driver knows of the link (ODBC 3.5); false when it cannot say.
    bool connectionDead() const
    {
        SQLUINTEGER dead = SQL_CD_FALSE;
        return succeeded(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
    }
    void setAutoCommit(bool on)
    {
        check(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, dbc);
    }
    void endTransaction(SQLSMALLINT completion) { check(SQLEndTran(SQL_HANDLE_DBC, dbc, completion), SQL_HANDLE_DBC, dbc); }
};

namespace {

// A connection handle connected to the connection string, without a dialog.
SQLHDBC connect(SQLHENV env, const std::string& connectString)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        throw DBException("database open error (" + readDiagnostics(SQL_HANDLE_ENV, env).text() + ")");
    }
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
    std::vector<SQLWCHAR> w = toWide(connectString);
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, sqlText(w), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!succeeded(rc)) {
        const std::string text = readDiagnostics(SQL_HANDLE_DBC, dbc).text();
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw DBException("database open error (" + text + ")");
    }
    return dbc;
}

std::string dbmsName(SQLHDBC dbc)
{
    SQLWCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name), &length))) {
        return {};
    }
    return fromWide(name, std::min<std::size_t>(std::max<SQLSMALLINT>(length, 0) / sizeof(SQLWCHAR), 127));
}

// True when the connection string sets the attribute (case-insensitive).
bool hasAttribute(const std::string& connectString, std::string_view name)
{
    for (const std::string& part : util::splitString(connectString, ";")) {
        const std::string key = util::trim(part.substr(0, part.find('=')));
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}

// Runs one statement directly (no parameters, no rows read).
void runDirect(SQLHDBC dbc, const std::string& sql)
{
    Statement st(dbc);
    std::vector<SQLWCHAR> w = toWide(sql);
    st.check(SQLExecDirectW(st.get(), sqlText(w), SQL_NTS));
}

} // namespace

DBManager::DBManager(std::string connectString, std::string sqlFolder, DBLogger* logger, std::string logTag)
    : odbc_(std::make_unique<Odbc>()),
      sqlFolder_(std::move(sqlFolder)),
      logger_(logger),
      logTag_(std::move(logTag)),
      connectString_(std::move(connectString))
{
}

DBManager::~DBManager() = default;

void DBManager::setLockTimeout(int milliseconds) { lockTimeoutMs_ = std::max(milliseconds, 0); }

bool DBManager::isOpen() const { return odbc_->dbc != SQL_NULL_HDBC; }

void DBManager::close()
{
    odbc_->disconnect();
    inTransaction_ = false;
}

void DBManager::open()
{
    close();
    odbc_->dbc = connect(odbc_->env, connectString_);
    dialect_ = DBDialect(DBDialect::kindOfDbms(dbmsName(odbc_->dbc)));

    // The SQLite driver keeps its own busy handler, whose wait (100 s unless
    // the connection string names one) a PRAGMA does not change: connect again
    // with the lock time-out as its Timeout attribute.
    if (dialect_.kind() == DBDialect::Kind::SQLite && !hasAttribute(connectString_, "Timeout")) {
        odbc_->disconnect();
        std::string withTimeout = connectString_;
        if (!withTimeout.empty() && withTimeout.back() != ';') {
            withTimeout += ';';
        }
        withTimeout += "Timeout=" + std::to_string(lockTimeoutMs_) + ";";
        odbc_->dbc = connect(odbc_->env, withTimeout);
    }
    const SQLHDBC dbc = odbc_->dbc;

    // Bounded waits for locks of other connections (SQL Server and PostgreSQL
    // wait without limit by default).
    const std::string ms = std::to_string(lockTimeoutMs_);
    std::string setup;
    switch (dialect_.kind()) {
    case DBDialect::Kind::SQLite: return;  // the Timeout attribute above
    case DBDialect::Kind::PostgreSQL: setup = "SET lock_timeout = " + ms; break;
    case DBDialect::Kind::SqlServer: setup = "SET LOCK_TIMEOUT " + ms; break;
    }
    try {
        runDirect(dbc, setup);
    } catch (const StatementError& e) {
        close();
        throw DBException("database open error (" + e.diagnostics.text() + ")");
    }
}

bool DBManager::checkConnection()
{
    if (!isOpen()) {
        return false;
    }
    if (sqlFolder_.empty()) {
        return true;
    }
    const std::vector<std::string> statements = SQLParser::parseFile(sqlFolder_, "ConnectCheck.sql");
    if (statements.empty()) {
        throw DBException("invalid SQL contents file.");
    }
    try {
        runDirect(odbc_->dbc, dialect_.translate(statements.front()));
        return true;
    } catch (const StatementError& e) {
        if (logger_ && logger_->outputLevel() <= kLevelWarning) {
            log(kLevelWarning, "DB CONNECTION CHECK FAILED\n" + e.diagnostics.text());
        }
        close();
        return false;
    }
}

void DBManager::requireConnection()
{
    if (!checkConnection()) {
        throw DBException("database not opened.");
    }
}

bool DBManager::beginTrans()
{
    requireConnection();
    try {
        odbc_->setAutoCommit(false);
        inTransaction_ = true;
        return true;
    } catch (const StatementError&) {
        return false;
    }
}

bool DBManager::commitTrans()
{
    requireConnection();
    try {
        odbc_->endTransaction(SQL_COMMIT);
        inTransaction_ = false;
        odbc_->setAutoCommit(true);
        return true;
    } catch (const StatementError& e) {
        if (e.diagnostics.classify(dialect_.kind()) == DBException::ConnectionLost || odbc_->connectionDead()) {
            close();
        }
        return false;
    }
}

bool DBManager::rollbackTrans()
{
    if (!isOpen() || !inTransaction_) {
        return false;
    }
    try {
        odbc_->endTransaction(SQL_ROLLBACK);
        inTransaction_ = false;
        odbc_->setAutoCommit(true);
        return true;
    } catch (...) {
        return false;
    }
}

bool DBManager::debugLogging() const { return logger_ && logger_->outputLevel() <= kLevelDebug; }

void DBManager::log(int level, const std::string& message)
{
    if (logger_) {
        logger_->write(level, message, logTag_);
    }
}

void DBManager::closeOnLostConnection(int code)
{
    if (code == DBException::ConnectionLost) {
        close();
    }
}

void DBManager::execute(const std::string& sql, int retries, int waitMs)
{
    runStatement(Mode::Execute, sql, {}, nullptr, nullptr, retries, waitMs);
}

void DBManager::execute(const std::string& sql, const DBParams& params, int retries, int waitMs)
{
    runStatement(Mode::Execute, sql, params, nullptr, nullptr, retries, waitMs);
}

void DBManager::select(const std::string& sql, DBResultReader& reader, std::vector<DBResultReader::Group>* groups)
{
    runStatement(Mode::Select, sql, {}, &reader, groups, 0, 0);
}

void DBManager::select(const std::string& sql, const DBParams& params, DBResultReader& reader,
                       std::vector<DBResultReader::Group>* groups)
{
    runStatement(Mode::Select, sql, params, &reader, groups, 0, 0);
}

void DBManager::run(const std::string& sql, DBResultReader* reader, int retries, int waitMs)
{
    runStatement(Mode::Run, sql, {}, reader, nullptr, retries, waitMs);
}

void DBManager::run(const std::string& sql, const DBParams& params, DBResultReader* reader, int retries, int waitMs)
{
    runStatement(Mode::Run, sql, params, reader, nullptr, retries, waitMs);
}

void DBManager::runStatement(Mode mode, const std::string& sql, const DBParams& params, DBResultReader* reader,
                             std::vector<DBResultReader::Group>* groups, int retries, int waitMs)
{
    requireConnection();
    const bool selecting = mode == Mode::Select;
    if (debugLogging()) {
        log(kLevelDebug, std::string(selecting ? "DB SELECT" : "DB EXECUTE") + "\n" + sql);
    }
    std::vector<SQLWCHAR> text = toWide(dialect_.translate(sql));
    sqlText(text);

    for (int attempts = 0;;) {
        try {
            Statement st(odbc_->dbc);
            st.check(SQLPrepareW(st.get(), text.data(), SQL_NTS));
            ParameterBinding binding(st, params);
            st.check(SQLExecute(st.get()));
            SQLSMALLINT columns = 0;
            if (mode != Mode::Execute) {
                st.check(SQLNumResultCols(st.get(), &columns));
            }
            if (columns > 0 && reader) {
                const int rows = streamRows(st, columns, *reader, groups);
                if (debugLogging()) {
                    log(kLevelDebug, "DB SELECT COMPLETE (" + std::to_string(rows) + "Record)");
                }
            } else if (selecting && reader && columns == 0) {
                reader->onBegin();
                reader->onEnd();
            } else if (debugLogging()) {
                log(kLevelDebug, "DB EXECUTE COMPLETE");
            }
            return;
        } catch (const StatementError& e) {
            int code = e.diagnostics.classify(dialect_.kind());
            if (code == DBException::Other && odbc_->connectionDead()) {
                code = DBException::ConnectionLost;  // drivers that report it as HY000
            }
            if (code == DBException::LockTimeout && !selecting && ++attempts <= retries) {
                if (logger_ && logger_->outputLevel() <= kLevelWarning) {
                    log(kLevelWarning, "DB EXECUTE RETRY(" + std::to_string(attempts) + "/" + std::to_string(retries) + ")");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max(waitMs, 0)));
                continue;
            }
            closeOnLostConnection(code);
            throw DBException(e.diagnostics.text(), code);
        }
    }
}

namespace {

template <typename T>
std::string real(T v, int digits)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::general, digits);
    return std::string(buffer, r.ptr);
}

} // namespace

std::string DBManager::formatValue(const DBValue& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "TRUE" : "FALSE"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(DBFloat f) const { return real(f.value, 9); }
        std::string operator()(double d) const { return real(d, 17); }
        std::string operator()(const DBTimestamp& t) const
        {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), "%04d%02d%02d", t.year, t.month, t.day);
            return buffer;
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const DBBinary&) const { return {}; }

    };
    return std::visit(Visitor{}, value);
}

std::string DBManager::cutText(std::string_view text, int maxBytes)
{
    if (maxBytes < 0 || text.size() <= static_cast<std::size_t>(maxBytes)) {
        return std::string(text);
    }
    std::size_t cut = static_cast<std::size_t>(maxBytes);
    while (cut > 0 && !util::isCharStart(static_cast<unsigned char>(text[cut]))) {
        --cut;
    }
    return std::string(text.substr(0, cut));
}

std::string DBManager::likePattern(std::string_view text, int maxBytes, bool wildcards)
{
    const std::string cut = cutText(text, maxBytes);
    std::string pattern;
    pattern.reserve(cut.size() + 8);
    for (char c : cut) {
        if (wildcards && c == '*') {
            pattern += '%';
        } else if (wildcards && c == '?') {
            pattern += '_';
        } else {
            if (c == '\\' || c == '%' || c == '_' || c == '[') {
                pattern += '\\';
            }
            pattern += c;
        }
    }
    return pattern;
}

bool DBManager::isValidIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > 128) {
        return false;
    }
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
    }
    return true;
}
