#pragma once

// Where the database layer writes its log lines: the application's log
// adapts to this (levels -1 PERFORM, 0 DEBUG, 1 MESSAGE, 2 WARNING, 3 ERROR).

#include <string>

class DBLogger {
public:
    virtual ~DBLogger() = default;
    // The lowest level that is written; callers skip building texts below it.
    virtual int outputLevel() const = 0;
    virtual void write(int level, const std::string& message, const std::string& tag) = 0;
};

class Logger;

// The application's log seen through DBLogger.
class DBLoggerAdapter : public DBLogger {
public:
    explicit DBLoggerAdapter(Logger* logger) : logger_(logger) {}
    int outputLevel() const override;
    void write(int level, const std::string& message, const std::string& tag) override;

private:
    Logger* logger_;
};
