#pragma once

// What the settings layer asks of the application server's requester: one
// request whose reply is ini text, merged into a settings object. The
// requester of the server connection implements it.

#include <string>

class IniFile;

class IniRequester {
public:
    virtual ~IniRequester() = default;
    // Sends the command with its URL-encoded parameters and merges the reply
    // into target (IniFile::parseFile). Raises a std::exception with the
    // reason when the request or the reply fails.
    virtual void requestIni(const std::string& command, const std::string& parameters, IniFile& target) = 0;
};
