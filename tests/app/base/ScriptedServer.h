#pragma once

// A scripted application server for the application-object and login tests:
// profile files by request parameters, user records as rows of columns, and
// a record of every request, with failures on demand. The loopback tests
// (VMkAppRequesterTest) meet the real requester and the stand-in server.

#include "app/base/AppRequester.h"
#include "settings/IniFile.h"
#include "util/VMkReadException.h"

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

// Reads from a fixed byte string; running past its end is a reply error.
class StringReader : public AppReplyReader {
public:
    explicit StringReader(std::string bytes_) : bytes(std::move(bytes_)) {}
    void read(void* buffer, std::size_t length) override
    {
        if (length > bytes.size() - offset)
            throw VMkReadException("reply ended early");
        std::memcpy(buffer, bytes.data() + offset, length);
        offset += length;
    }
    std::size_t offset = 0;

private:
    std::string bytes;
};

class ScriptedServer : public AppRequester {
public:
    struct Call {
        std::string command;
        std::string parameters;
        std::string body;
    };

    explicit ScriptedServer(std::string host_ = "server") : host(std::move(host_)) {}

    // Ini and text replies of "getProfile", keyed by the whole parameter text.
    std::map<std::string, std::string> profiles;
    // Rows of "getUserInfo", each a list of columns.
    std::vector<std::vector<std::string>> users;
    // When set, every request throws.
    bool down = false;
    std::vector<Call> calls;
    int scheme = kSchemeHttp;

    void requestIni(const std::string& command, const std::string& parameters, IniFile& target) override
    {
        calls.push_back({command, parameters, {}});
        std::istringstream in(reply(command, parameters));
        target.parseFile(in);
    }

    void request(const std::string& command, const std::string& parameters, AppReplyHandler& handler) override
    {
        calls.push_back({command, parameters, {}});
        if (command == "getUserInfo") {
            if (down)
                throw VMkReadException("server down");
            handler.onBegin();
            for (const auto& row : users) {
                handler.onRow();
                for (const auto& column : row) {
                    StringReader reader(column);
                    handler.onColumn(reader, column.size());
                }
            }
            return;
        }
        std::istringstream in(reply(command, parameters));
        for (std::string line; std::getline(in, line);)
            handler.onLine(line);
    }

    void postLarge(const std::string& command, const std::string& parameters, const std::string& body) override
    {
        calls.push_back({command, parameters, body});
        if (down)
            throw VMkReadException("server down");
        profiles[parameters] = body;
    }

    std::string getHostName() const override { return host; }
    int getScheme() const override { return scheme; }

private:
    std::string reply(const std::string& command, const std::string& parameters) const
    {
        if (down)
            throw VMkReadException("server down");
        if (command != "getProfile")
            throw VMkReadException("unknown command " + command);
        auto it = profiles.find(parameters);
        if (it == profiles.end())
            throw VMkReadException("no profile for " + parameters);
        return it->second;
    }

    std::string host;
};

} // namespace apptest
