#pragma once

// The diagnostic records of a failed ODBC call and the class of error they
// describe (DBException codes).

#include "server/db/DBDialect.h"

#include <string>
#include <vector>

class DBDiagnostics {
public:
    struct Record {
        std::string state;   // SQLSTATE, five characters
        long native = 0;     // the server's or driver's own error number
        std::string message;
    };

    std::vector<Record> records;

    // The DBException code of the first record that names a known class:
    // lock time-out, duplicate key or lost connection; else Other.
    int classify(DBDialect::Kind kind) const;
    // The records as text, one line each, at most maxChars characters.
    std::string text(std::size_t maxChars = 256) const;
};
