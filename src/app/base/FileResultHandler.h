#pragma once

// Writes the lines of a "getProfile" text reply into an open file, each
// followed by a line break. The file was found when the reply had a line and
// its last line is not the server's "file not found : <name>".

#include "app/base/AppRequester.h"

#include <string>

class FileResultHandler : public AppReplyHandler {
public:
    // fd stays open and owned by the caller.
    FileResultHandler(int fd, const std::string& name);

    void onLine(const std::string& line) override;
    bool readsLines() const override { return true; }
    bool isFound() const { return anyLine && !writeFailed && lastLine != notFoundText; }

private:
    int fd;
    std::string notFoundText;
    std::string lastLine;
    bool anyLine = false;
    bool writeFailed = false;
};
