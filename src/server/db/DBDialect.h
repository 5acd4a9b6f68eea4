#pragma once

// The SQL of the program's statements is SQL Server's (T-SQL). A dialect turns
// the constructs that the other targets lack into their forms:
//  - SELECT [DISTINCT] TOP n ...        -> ... LIMIT n (per query level)
//  - CONVERT(type, x) / CONVERT(type, x, 120 or 20) -> CAST(x AS type) / an
//    ODBC-canonical "YYYY-MM-DD hh:mm:ss" text of a date
//  - CURRENT_TIMESTAMP, GETDATE()       -> the local time of day
//  - '...' + CHAR(n) + '...'            -> || concatenation
//  - LIKE '..[x]..' (bracket classes)   -> an ESCAPE clause, or the target's
//    class matching (PostgreSQL SIMILAR TO, SQLite GLOB)
//  - [identifier]                       -> the target's identifier quoting
//  - N'...'                             -> '...'
//  - CLUSTERED / NONCLUSTERED, ON [PRIMARY] -> dropped
// Text inside string literals, quoted identifiers and comments is never
// changed. {CALL ...} is the driver's own escape and is passed on.

#include <string>
#include <string_view>

class DBDialect {
public:
    enum class Kind { SqlServer, SQLite, PostgreSQL };

    explicit DBDialect(Kind kind = Kind::SqlServer) : kind_(kind) {}

    // The dialect of a server by the DBMS name its driver reports.
    static Kind kindOfDbms(std::string_view dbmsName);

    Kind kind() const { return kind_; }
    std::string translate(std::string_view tsql) const;

private:
    Kind kind_;
};
