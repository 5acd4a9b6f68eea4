#pragma once

// A plain HTTP GET of one address whose body a subclass receives, used for
// the server-rendered JPEG images. http and https are both served, https
// always verified (see HttpTransfer).

#include "server/http/HttpTransfer.h"
#include "util/FileUtil.h"

#include <string>

class MemVMkStream;

class CHttpRequestExt {
public:
    // A failure of the request: a bad address, a network failure, or a reply
    // of status 400 or 500.
    class HttpRequestException : public TAppException {
    public:
        using TAppException::TAppException;
        const char* what() const { return getMessage(); }
    };

    CHttpRequestExt() = default;
    virtual ~CHttpRequestExt() = default;
    CHttpRequestExt(const CHttpRequestExt&) = delete;
    CHttpRequestExt& operator=(const CHttpRequestExt&) = delete;

    // Time-outs, TLS and the reply bound of the request.
    void setOptions(const HttpOptions& options) { options_ = options; }
    const HttpOptions& options() const { return options_; }

    // Performs the GET and hands the whole body to onReceived. Raises
    // HttpRequestException, or what onReceived raises.
    void request(const std::string& url);

    // True for an address of http or https that parses.
    static bool isHttpUrl(const std::string& url);

protected:
    virtual void onReceived(MemVMkStream& body) = 0;

private:
    HttpOptions options_;
};
