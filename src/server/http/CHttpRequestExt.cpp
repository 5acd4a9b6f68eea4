#include "server/http/CHttpRequestExt.h"

#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <boost/format.hpp>
#include <curl/curl.h>

#include <memory>

namespace {

struct UrlHandle {
    CURLU* url = curl_url();
    ~UrlHandle() { curl_url_cleanup(url); }
};

std::string formatText(const std::string& format, const std::string& value)
{
    try {
        return (boost::format(format) % value).str();
    } catch (const boost::io::format_error&) {
        return format + value;
    }
}

} // namespace

bool CHttpRequestExt::isHttpUrl(const std::string& url)
{
    HttpTransfer::globalInit();
    UrlHandle handle;
    if (!handle.url || curl_url_set(handle.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* scheme = nullptr;
    if (curl_url_get(handle.url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        return false;
    }
    const std::string s = scheme;
    curl_free(scheme);
    return s == "http" || s == "https";
}

void CHttpRequestExt::request(const std::string& url)
{
    if (!isHttpUrl(url)) {
        throw HttpRequestException(formatText(util::getMessage(msg::FailedToAnalyzeURL_574), url));
    }
    HttpReply reply;
    try {
        HttpTransfer transfer(options_);
        reply = transfer.get(url, {"Accept: */*;", "User-Agent: RURazivuvo;"});
    } catch (const HttpTransferError& e) {
        throw HttpRequestException(e.what());
    }
    if (reply.status == 400) {
        throw HttpRequestException(formatText(util::getMessage(msg::StatusCode400WasAcquired_569), reply.body));
    }
    if (reply.status == 500) {
        throw HttpRequestException(formatText("Internal Server Error: %s", reply.body));
    }
    MemVMkStream body;
    body.write(reply.body.data(), reply.body.size());
    onReceived(body);
}
