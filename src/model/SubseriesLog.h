#pragma once

// One decision of the subseries organisation: "title : text : study UID"
// (without a study "title : text") to the log, or to stderr without a log.

#include <string>

class Logger;
class StudyInfo;

// level: the log record's level (1 MESSAGE unless told).
void writeSubseriesLog(const StudyInfo* study, Logger* log, const std::string& title, const std::string& text,
                       int level = 1);
