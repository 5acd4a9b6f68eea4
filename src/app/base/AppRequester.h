#pragma once

// What the application object and the login information ask of the
// application server's requester: ini replies, replies read item by item
// into a handler, large uploads, and the few facts of the connection they
// look at. The server requester implements it; tests put a loopback peer or
// a scripted server behind it.

#include "settings/IniRequester.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of one reply item, read in order. read throws VMkReadException
// when the reply ends before length bytes.
class AppReplyReader {
public:
    virtual ~AppReplyReader() = default;
    virtual void read(void* buffer, std::size_t length) = 0;
    // Reads and drops length bytes in small pieces (never one allocation of
    // the claimed size).
    void skip(std::uint64_t length);
    // A text read from the reply, from the server's code page to UTF-8 (the
    // base keeps the bytes).
    virtual std::string toLocalText(const std::string& serverText) const { return serverText; }
};

// Receives the items of one reply: a result begins, a row begins, one column
// value of the row, or a line of a text reply.
class AppReplyHandler {
public:
    virtual ~AppReplyHandler() = default;
    virtual void onBegin() {}
    virtual void onRow() {}
    // Must take exactly length bytes from the reader; the default drops them.
    virtual void onColumn(AppReplyReader& reader, std::uint64_t length) { reader.skip(length); }
    // One line of a text reply, without its line break.
    virtual void onLine(const std::string& line) { (void)line; }
    // True for a handler of text replies (onLine), false for one of item
    // streams.
    virtual bool readsLines() const { return false; }
};

class AppRequester : public IniRequester {
public:
    // URL schemes as the requester records them.
    static constexpr int kSchemeOther = 0;
    static constexpr int kSchemeHttp = 2;
    static constexpr int kSchemeHttps = 4;

    // A parameter value for the server: UTF-8 to the server's code page,
    // percent-encoded (the base encodes the UTF-8 bytes).
    virtual std::string encodeValue(const std::string& utf8) const;

    // Runs the command with its URL-encoded parameters and feeds the reply to
    // the handler. Throws a std::exception (VMkReadException) on a transport
    // error or an error reply.
    virtual void request(const std::string& command, const std::string& parameters, AppReplyHandler& handler) = 0;
    // Sends body after the parameters (in pieces); throws like request.
    virtual void postLarge(const std::string& command, const std::string& parameters, const std::string& body) = 0;

    virtual std::string getHostName() const = 0;
    virtual int getScheme() const { return kSchemeOther; }

    // Set when a request to this server failed; requests are then skipped.
    virtual bool isUnavailable() const { return unavailable; }
    virtual void setUnavailable(bool value) { unavailable = value; }

private:
    bool unavailable = false;
};
