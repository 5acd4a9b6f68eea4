#pragma once

// The steps that every server database read shares.

#include <exception>
#include <string>

class Logger;
class VMkHandler;
class VMkRequester;

namespace ServerDB {

// requester.request(command, params, handler, -1), under the wait cursor
// when asked. Throws what the request throws.
void runRequest(VMkRequester& requester, const std::string& command, const std::string& params,
                VMkHandler& handler, bool waitCursor);
// Message 948; false.
bool reportNoRequester();
// Message 953 with the failure's text; false.
bool reportFailure(const std::exception& e);

} // namespace ServerDB

namespace ServerDB {

// The parameter text of one request: "file=<template>" and key=value pairs
// joined by "&", every value sent in the requester's code page and
// percent-encoded.
class ParamText {
public:
    ParamText(const VMkRequester& requester, const std::string& file);
    // The pairs of a server command of its own (no template).
    explicit ParamText(const VMkRequester& requester) : requester_(requester) {}
    // The value as it stands.
    ParamText& add(const char* key, const std::string& value);
    // The value with its single quotes doubled (placed inside an SQL
    // string by the template).
    ParamText& addEscaped(const char* key, const std::string& value);
    // The value between single quotes, its own quotes doubled.
    ParamText& addQuoted(const char* key, const std::string& value);
    const std::string& text() const { return text_; }

private:
    const VMkRequester& requester_;
    std::string text_;
};

// The study columns the annotation requests send.
inline constexpr int kStudyPatientIdColumn = 1;
inline constexpr int kStudyUidColumn = 12;
inline constexpr int kStudyCreateDateColumn = 44;

// logger->write(level, text) with a logger.
void logText(Logger* logger, int level, const std::string& text);

// True for a decimal integer: an optional minus and digits only.
bool isDecimalInteger(const std::string& text);

// A new random identifier in the 36-character lower-case text form of a
// version-4 UUID.
std::string newGuid();

} // namespace ServerDB
