#include "model/SubseriesLog.h"

#include "model/StudyInfo.h"
#include "util/Logger.h"

#include <cstdio>

void writeSubseriesLog(const StudyInfo* study, Logger* log, const std::string& title, const std::string& text,
                       int level)
{
    char line[1024];
    if (study)
        std::snprintf(line, sizeof line, "%-14s : %-53s : %s", title.c_str(), text.c_str(),
                      study->getValue(12, 0).c_str());
    else
        std::snprintf(line, sizeof line, "%-14s : %s", title.c_str(), text.c_str());
    if (log)
        log->writeLine(level, line);
    else
        std::fprintf(stderr, "%s\n", line);
}
