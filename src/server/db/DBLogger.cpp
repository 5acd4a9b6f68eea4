#include "server/db/DBLogger.h"

#include "util/Logger.h"

#include <climits>

int DBLoggerAdapter::outputLevel() const
{
    return logger_ ? logger_->outputLevel : INT_MAX;
}

void DBLoggerAdapter::write(int level, const std::string& message, const std::string& tag)
{
    if (logger_)
        logger_->write(level, message, tag);
}
