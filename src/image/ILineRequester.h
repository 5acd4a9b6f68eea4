#pragma once

// What the image layer asks of the application server: the lines of a
// command's reply. The server layer's requester implements it; without a
// server (the standalone viewer) callers pass null.

#include <string>
#include <vector>

class ILineRequester {
public:
    virtual ~ILineRequester() = default;
    // Runs the command with the parameter text and puts the reply lines into
    // lines (emptied first), without empty lines when skipEmpty is true.
    // Throws an exception derived from std::exception on any failure.
    virtual void requestLines(const std::string& command, const std::string& params, std::vector<std::string>& lines,
                              bool skipEmpty) = 0;
};
