#include "server/http/VMkRequesterAsync.h"

#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <utility>

VMkRequesterAsync::Timeouts VMkRequesterAsync::readTimeouts(const IniFile& ini)
{
    Timeouts t;
    t.timeout = ini.getInt("ASYNCREQUEST", "ASYNCREQUEST_TIMEOUT", 180, 1, 3600);
    t.connect = ini.getInt("ASYNCREQUEST", "ASYNCREQUEST_CONNECT_TIMEOUT", 30, 1, 3600);
    t.send = ini.getInt("ASYNCREQUEST", "ASYNCREQUEST_SEND_TIMEOUT", 60, 1, 3600);
    t.receive = ini.getInt("ASYNCREQUEST", "ASYNCREQUEST_RECV_TIMEOUT", 60, 1, 3600);
    return t;
}

VMkRequesterAsync::VMkRequesterAsync(const VMkRequester* requester, Logger* logger, int timeout, int connectTimeout,
                                     int sendTimeout, int receiveTimeout)
    : logger_(logger), timeout_(timeout), connectTimeout_(connectTimeout), sendTimeout_(sendTimeout),
      receiveTimeout_(receiveTimeout)
{
    if (requester) {
        setUrl(requester->getUrl());
        const HttpOptions o = requester->httpOptions();
        acceptOwnCertificate_ = o.acceptOwnCertificate;
        caFile_ = o.caFile;
        maxReplyBytes_ = o.maxReplyBytes;
    }
}

VMkRequesterAsync::~VMkRequesterAsync()
{
    // A request still running ends at once; the worker is joined here.
    if (worker_.joinable()) {
        exchange_->signal();
        worker_.join();
    }
}

void VMkRequesterAsync::setUrl(const std::string& url)
{
    VMkRequester split;
    split.parseUrl(url);
    url_ = url;
    host_ = split.getHost();
    objectPath_ = split.getObjectPath();
    port_ = split.getPort();
    scheme_ = split.getScheme();
}

void VMkRequesterAsync::setCertificateAuthority(bool acceptOwnCertificate, const std::string& caFile)
{
    acceptOwnCertificate_ = acceptOwnCertificate;
    caFile_ = caFile;
}

std::string VMkRequesterAsync::getHeaders() const
{
    return "Accept: User-Agent: HttpRequester\r\n";
}

CInetHttpThread::Exchange VMkRequesterAsync::baseExchange() const
{
    CInetHttpThread::Exchange x;
    std::string host = host_;
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    if (!host_.empty() && (scheme_ == VMkRequester::kSchemeHttp || scheme_ == VMkRequester::kSchemeHttps))
        x.url = std::string(scheme_ == VMkRequester::kSchemeHttps ? "https" : "http") + "://" + host + ":" +
                std::to_string(port_) + objectPath_;
    const std::string headers = getHeaders().substr(0, getHeadersLength());
    std::size_t pos = 0;
    while (pos < headers.size()) {
        std::size_t end = headers.find("\r\n", pos);
        if (end == std::string::npos)
            end = headers.size();
        if (end > pos)
            x.headers.push_back(headers.substr(pos, end - pos));
        pos = end + 2;
    }
    x.timeoutSec = timeout_;
    x.connectTimeoutSec = connectTimeout_;
    x.sendTimeoutSec = sendTimeout_;
    x.receiveTimeoutSec = receiveTimeout_;
    x.acceptOwnCertificate = acceptOwnCertificate_;
    x.caFile = caFile_;
    x.maxReplyBytes = maxReplyBytes_;
    return x;
}

void VMkRequesterAsync::request(const std::string& command, const std::string& params)
{
    if (exchange_)
        throw VMkReadException(util::getMessage(msg::AlreadyRequesting_3091));
    command_ = command;
    params_ = params;
    CInetHttpThread::Exchange x = baseExchange();
    x.isGet = false;
    x.body = "MfcISAPICommand=" + command + "&" + params + "\r\n";
    start(std::move(x));
}

void VMkRequesterAsync::start(CInetHttpThread::Exchange exchange)
{
    if (exchange_)
        throw VMkReadException(util::getMessage(msg::AlreadyRequesting_3091));
    exchange_ = std::make_unique<CInetHttpThread>(logger_);
    CInetHttpThread* request = exchange_.get();
    if (runsOnCaller_) {
        request->run(exchange);
        return;
    }
    worker_ = std::jthread([request, x = std::move(exchange)] { request->run(x); });
}

void VMkRequesterAsync::wait()
{
    if (worker_.joinable())
        worker_.join();
}

void VMkRequesterAsync::cancel()
{
    if (exchange_)
        exchange_->signal();
}

const CInetHttpThread::Result* VMkRequesterAsync::getResult() const
{
    return exchange_ ? &exchange_->getResult() : nullptr;
}
