#pragma once

// The error of the database layer: a message text and the class of the error.

#include <stdexcept>
#include <string>

class DBException : public std::runtime_error {
public:
    enum Code {
        Other = 0,
        LockTimeout = 1,     // the statement waited too long for a lock
        DuplicateKey = 2,    // a unique key or primary key was violated
        ConnectionLost = 3,  // the link to the server broke; the connection is closed
    };

    explicit DBException(const std::string& message, int code = Other)
        : std::runtime_error(message), code_(code) {}

    int code() const { return code_; }

private:
    int code_;
};
