#pragma once

// One HTTP exchange after another over one libcurl easy handle, so that the
// requests of one call (the chunks of a large send) share one connection.
// TLS is chosen by the scheme alone and is always verified: certificates
// against the system authorities and, when asked, one extra authority of our
// own; the host name is always checked. Redirects are not followed. Every
// exchange is bounded: a connect time-out, a stall limit (no byte moving for
// that long) and an upper bound on the reply, which is received into memory.
// Proxies come from the usual environment variables (http_proxy,
// https_proxy, no_proxy).

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct HttpOptions {
    long connectTimeoutSec = 30;
    long stallTimeoutSec = 60;
    // Trust the authority of caFile besides the system ones (nothing more).
    bool acceptOwnCertificate = false;
    std::string caFile;
    // libcurl's receive buffer; clamped to the range libcurl accepts.
    long receiveBufferSize = 131072;
    std::size_t maxReplyBytes = std::size_t(1024) << 20;
};

struct HttpReply {
    long status = 0;
    std::string body;
};

// A failure of the exchange itself (no connection, TLS refused, time-out,
// dropped connection, reply beyond the bound): the text says which.
class HttpTransferError : public std::runtime_error {
public:
    HttpTransferError(int code, const std::string& text) : std::runtime_error(text), code(code) {}
    int code;  // libcurl's code
};

class HttpTransfer {
public:
    explicit HttpTransfer(HttpOptions options);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // header lines without line breaks ("Name: value"). Raise HttpTransferError.
    HttpReply post(const std::string& url, const std::string& body, const std::vector<std::string>& headers);
    HttpReply get(const std::string& url, const std::vector<std::string>& headers);

    // The range libcurl takes for its receive buffer.
    static long clampReceiveBuffer(long size);

    // Once per process, before the first handle (also called by the
    // constructor).
    static void globalInit();

private:
    HttpReply perform(const std::string& url, const std::string* body, const std::vector<std::string>& headers);

    struct State;
    std::unique_ptr<State> state;
};
