#pragma once

// The connection to a database over ODBC: opens a connection string, checks
// that the connection is alive, runs statements (with a retry on lock
// time-outs) and queries whose rows go to a DBResultReader, flat or grouped
// into control breaks. Statements are written in SQL Server's dialect and
// translated for the server at hand (DBDialect). Values always go in as bound
// parameters ("?" markers); a LIKE pattern of outside text is built with
// likePattern() and used as "LIKE ? ESCAPE '\'". Every failure raises
// DBException. One thread at a time uses an object; it takes no lock.

#include "server/db/DBDialect.h"
#include "server/db/DBResultReader.h"
#include "server/db/DBValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DBLogger;

class DBManager {
public:
    // sqlFolder: folder of the SQL contents files (empty: no connection
    // check); logger may be null.
    DBManager(std::string connectString, std::string sqlFolder = {}, DBLogger* logger = nullptr,
              std::string logTag = {});
    ~DBManager();
    DBManager(const DBManager&) = delete;
    DBManager& operator=(const DBManager&) = delete;

    // Closes any open connection and opens the connection string without a
    // dialog; raises "database open error (...)".
    void open();
    void close();
    bool isOpen() const;
    // How long a statement waits for a lock held by another connection before
    // it fails with a lock time-out; applied when the connection opens.
    void setLockTimeout(int milliseconds);
    DBDialect::Kind dialect() const { return dialect_.kind(); }

    // False without a connection; true without an SQL folder; otherwise runs
    // the first statement of "ConnectCheck.sql": a database error closes the
    // connection and gives false.
    bool checkConnection();

    bool beginTrans();
    bool commitTrans();
    // False without a connection or pending transaction; never raises.
    bool rollbackTrans();

    // A statement whose rows, if any, are not read. A lock time-out is
    // retried `retries` times after waitMs milliseconds.
    void execute(const std::string& sql, int retries, int waitMs);
    void execute(const std::string& sql, const DBParams& params, int retries, int waitMs);
    // A query whose rows go to the reader; groups (outermost first) may be null.
    void select(const std::string& sql, DBResultReader& reader, std::vector<DBResultReader::Group>* groups = nullptr);
    void select(const std::string& sql, const DBParams& params, DBResultReader& reader,
                std::vector<DBResultReader::Group>* groups = nullptr);
    // Runs a statement with the retries of execute(); when the driver says that
    // it returns rows, they go to the reader (which may be null otherwise).
    void run(const std::string& sql, DBResultReader* reader, int retries, int waitMs);
    void run(const std::string& sql, const DBParams& params, DBResultReader* reader, int retries, int waitMs);

    // A column value as text: null and binary empty, booleans TRUE/FALSE,
    // integers in decimal, reals with 9 (single) or 17 (double) significant
    // digits, dates and time stamps as YYYYMMDD, texts as they are.
    static std::string formatValue(const DBValue& value);
    // The text cut to at most maxBytes bytes (negative: no limit) without
    // splitting a UTF-8 character.
    static std::string cutText(std::string_view text, int maxBytes);
    // The value of a "LIKE ? ESCAPE '\'" parameter that matches the text
    // literally (cut as cutText does); with wildcards, "*" matches any run
    // and "?" any one character.
    static std::string likePattern(std::string_view text, int maxBytes, bool wildcards);
    // Table and column names cannot be bound: only [A-Za-z0-9_]+ is accepted.
    static bool isValidIdentifier(std::string_view name);

private:
    struct Odbc;
    enum class Mode { Execute, Select, Run };
    void runStatement(Mode mode, const std::string& sql, const DBParams& params, DBResultReader* reader,
                      std::vector<DBResultReader::Group>* groups, int retries, int waitMs);
    void requireConnection();
    bool debugLogging() const;
    void log(int level, const std::string& message);
    void closeOnLostConnection(int code);

    std::unique_ptr<Odbc> odbc_;
    std::string sqlFolder_;
    DBLogger* logger_;
    std::string logTag_;
    std::string connectString_;
    DBDialect dialect_;
    int lockTimeoutMs_ = 10000;
    bool inTransaction_ = false;
};
