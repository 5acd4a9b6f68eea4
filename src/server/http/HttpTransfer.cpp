#include "server/http/HttpTransfer.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void add(const std::string& line)
    {
        if (curl_slist* next = curl_slist_append(list, line.c_str())) {
            list = next;
        } else {
            throw HttpTransferError(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
        }
    }
};

struct Receiver {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t receiveBytes(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* receiver = static_cast<Receiver*>(user);
    const std::size_t bytes = size * count;
    if (bytes > receiver->limit - std::min(receiver->limit, receiver->body->size())) {
        receiver->overflow = true;
        return 0;
    }
    receiver->body->append(data, bytes);
    return bytes;
}

// Adds the extra authority to the store that already holds the system ones.
// A file that cannot be read adds nothing: only the system authorities count.
CURLcode addOwnAuthority(CURL*, void* sslContext, void* user)
{
    const auto* file = static_cast<const std::string*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (store && !file->empty()) {
        X509_STORE_load_file(store, file->c_str());
    }
    return CURLE_OK;
}

} // namespace

struct HttpTransfer::State {
    HttpOptions options;
    CURL* curl = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
};

void HttpTransfer::globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long HttpTransfer::clampReceiveBuffer(long size)
{
    return std::clamp<long>(size, 1024, CURL_MAX_READ_SIZE);
}

HttpTransfer::HttpTransfer(HttpOptions options) : state(std::make_unique<State>())
{
    globalInit();
    state->options = std::move(options);
    state->curl = curl_easy_init();
}

HttpTransfer::~HttpTransfer()
{
    if (state->curl) {
        curl_easy_cleanup(state->curl);
    }
}

HttpReply HttpTransfer::post(const std::string& url, const std::string& body, const std::vector<std::string>& headers)
{
    return perform(url, &body, headers);
}

HttpReply HttpTransfer::get(const std::string& url, const std::vector<std::string>& headers)
{
    return perform(url, nullptr, headers);
}

HttpReply HttpTransfer::perform(const std::string& url, const std::string* body, const std::vector<std::string>& headers)
{
    CURL* curl = state->curl;
    if (!curl) {
        throw HttpTransferError(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    }
    const HttpOptions& o = state->options;
    CurlList headerList;
    for (const std::string& line : headers) {
        headerList.add(line);
    }
    // libcurl would wait for "100 Continue" on larger bodies.
    headerList.add("Expect:");

    HttpReply reply;
    Receiver receiver{&reply.body, o.maxReplyBytes};
    state->errorText[0] = 0;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state->errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, clampReceiveBuffer(o.receiveBufferSize));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::max(1L, o.connectTimeoutSec));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, o.stallTimeoutSec));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (o.acceptOwnCertificate && !o.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, addOwnAuthority);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &o.caFile);
    } else {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, nullptr);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, nullptr);
    }
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    if (code != CURLE_OK) {
        std::string text = state->errorText[0] ? state->errorText : curl_easy_strerror(code);
        if (receiver.overflow || code == CURLE_FILESIZE_EXCEEDED) {
            text = "reply larger than " + std::to_string(o.maxReplyBytes >> 20) + " MB";
        }
        throw HttpTransferError(code, text);
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}
