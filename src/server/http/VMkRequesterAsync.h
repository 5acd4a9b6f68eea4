#pragma once

// Runs exactly one server request per object on a worker thread (or on the
// calling thread, for a caller that waits at once), so that
// the caller can cancel it (CInetHttpThread::signal from any thread) and
// every wait is bounded by the exchange's time-outs. The caller starts the
// request, waits, then reads the result record and the reply. A second
// request on the same object fails with 3091.
//
// TLS is chosen by the scheme and always verified; the extra authority of
// the server client's settings is trusted when those ask for it.

#include "server/http/CInetHttpThread.h"

#include <memory>
#include <string>
#include <thread>

class IniFile;
class Logger;
class VMkRequester;

class VMkRequesterAsync {
public:
    // The time-outs of the callers, in seconds.
    struct Timeouts {
        int timeout = 180;
        int connect = 30;
        int send = 60;
        int receive = 60;
    };
    // [ASYNCREQUEST] ASYNCREQUEST_TIMEOUT, ASYNCREQUEST_CONNECT_TIMEOUT,
    // ASYNCREQUEST_SEND_TIMEOUT, ASYNCREQUEST_RECV_TIMEOUT (1 to 3600).
    static Timeouts readTimeouts(const IniFile& ini);

    // Time-outs in seconds (settings section ASYNCREQUEST: ASYNCREQUEST_TIMEOUT
    // 180, ASYNCREQUEST_CONNECT_TIMEOUT 30, ASYNCREQUEST_SEND_TIMEOUT 60,
    // ASYNCREQUEST_RECV_TIMEOUT 60). requester gives the URL and the TLS
    // settings and may be null.
    VMkRequesterAsync(const VMkRequester* requester, Logger* logger, int timeout, int connectTimeout, int sendTimeout,
                      int receiveTimeout);
    virtual ~VMkRequesterAsync();
    VMkRequesterAsync(const VMkRequesterAsync&) = delete;
    VMkRequesterAsync& operator=(const VMkRequesterAsync&) = delete;

    // Starts the one POST of "MfcISAPICommand=<command>&<params>\r\n".
    // Raises VMkReadException 3091 when a request was already made.
    virtual void request(const std::string& command, const std::string& params);
    // The header lines sent with the request.
    virtual std::string getHeaders() const;
    virtual std::size_t getHeadersLength() const { return getHeaders().size(); }

    // Blocks until the worker has ended; at once when none was started.
    void wait();
    // Cancels the request (from any thread); nothing without one.
    void cancel();
    // The result record; null when no request was started.
    const CInetHttpThread::Result* getResult() const;
    CInetHttpThread* getRequest() const { return exchange_.get(); }

    const std::string& getUrl() const { return url_; }
    const std::string& getHost() const { return host_; }
    const std::string& getObjectPath() const { return objectPath_; }
    unsigned short getPort() const { return port_; }
    int getScheme() const { return scheme_; }

    // Trust the authority of caFile besides the system ones.
    void setCertificateAuthority(bool acceptOwnCertificate, const std::string& caFile);
    void setMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }
    // For a caller that waits at once: the request runs on the calling
    // thread and returns when it has ended, sparing a thread per request.
    // A cancel from another thread still ends it.
    void setRunsOnCaller(bool value) { runsOnCaller_ = value; }

protected:
    // Splits url as VMkRequester::parseUrl does.
    void setUrl(const std::string& url);
    // Starts the worker on the exchange (3091 when one exists).
    void start(CInetHttpThread::Exchange exchange);
    // The exchange's bounds and TLS settings, with url and the header lines.
    CInetHttpThread::Exchange baseExchange() const;

    Logger* logger_;
    std::string command_;
    std::string params_;

private:
    int timeout_;
    int connectTimeout_;
    int sendTimeout_;
    int receiveTimeout_;
    std::string url_;
    std::string host_;
    std::string objectPath_;
    unsigned short port_ = 0;
    int scheme_ = 2;
    bool acceptOwnCertificate_ = false;
    std::string caFile_;
    std::size_t maxReplyBytes_ = std::size_t(1024) << 20;
    bool runsOnCaller_ = false;
    std::unique_ptr<CInetHttpThread> exchange_;
    std::jthread worker_;
};
