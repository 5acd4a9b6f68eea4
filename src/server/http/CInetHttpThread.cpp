#include "server/http/CInetHttpThread.h"

#include "server/http/HttpTransfer.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <boost/format.hpp>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>

namespace {

using AsyncClock = std::chrono::steady_clock;

std::string asyncStatusText(long status)
{
    const std::string format = util::getMessage(msg::BadHttpStatus_952);
    try {
        return (boost::format(format) % status).str();
    } catch (const boost::io::format_error&) {
        return format;
    }
}

std::string trimBlanks(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool sameWithoutCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The kind of a libcurl failure.
int kindOfCurlCode(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return 4;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return 8;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_WRITE_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_ABORTED_BY_CALLBACK:
        return 5;
    default:
        return 7;
    }
}

} // namespace

// The transfer state the libcurl callbacks see (all on the worker thread).
struct CInetHttpThread::Transfer {
    CInetHttpThread* owner;
    AsyncClock::time_point lastActivity = AsyncClock::now();
    curl_off_t lastUp = 0;
    curl_off_t lastDown = 0;
    bool uploading = false;

    static std::size_t header(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        t->lastActivity = AsyncClock::now();
        t->owner->onHeaderLine(data, size * count);
        return size * count;
    }

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        t->lastActivity = AsyncClock::now();
        return t->owner->appendBody(data, size * count) ? size * count : 0;
    }

    static int progress(void* user, curl_off_t, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
    {
        auto* t = static_cast<Transfer*>(user);
        if (downNow != t->lastDown || upNow != t->lastUp) {
            t->lastDown = downNow;
            t->lastUp = upNow;
            t->lastActivity = AsyncClock::now();
        }
        t->uploading = upTotal > 0 && upNow < upTotal;
        return t->owner->cancelled.load() ? 1 : 0;
    }
};

CInetHttpThread::CInetHttpThread(Logger* logger) : logger(logger), body(std::make_unique<MemVMkStream>()) {}

CInetHttpThread::~CInetHttpThread() = default;

void CInetHttpThread::signal()
{
    cancelled.store(true);
    std::lock_guard guard(wakeLock);
    if (multi)
        curl_multi_wakeup(static_cast<CURLM*>(multi));
}

std::size_t CInetHttpThread::getBodySize() const
{
    std::lock_guard guard(lock);
    return static_cast<std::size_t>(body->size());
}

std::vector<std::uint8_t> CInetHttpThread::getBodyData() const
{
    std::lock_guard guard(lock);
    return body->buffer();
}

void CInetHttpThread::readBody(const std::function<void(const std::vector<std::uint8_t>&)>& reader) const
{
    std::lock_guard guard(lock);
    reader(body->buffer());
}

bool CInetHttpThread::appendBody(const char* data, std::size_t size)
{
    std::lock_guard guard(lock);
    if (size > maxReplyBytes - std::min<std::size_t>(maxReplyBytes, body->size())) {
        overflow = true;
        return false;
    }
    body->write(data, size);
    return true;
}

void CInetHttpThread::clearHeaders()
{
    contentType.clear();
    boundary.clear();
    warning.clear();
    warning299 = false;
    additionalResults = 0;
    location.clear();
}

void CInetHttpThread::onHeaderLine(const char* data, std::size_t size)
{
    const std::string_view line(data, size);
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
        // A new response (after an interim one): its own headers count.
        clearHeaders();
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::string_view name = line.substr(0, colon);
    const std::string value = trimBlanks(line.substr(colon + 1));
    if (sameWithoutCase(name, "Content-Type")) {
        contentType = value;
        boundary = parseBoundary(value);
    } else if (sameWithoutCase(name, "Warning")) {
        if (warning.empty()) {
            warning = value;
            parseWarning(warning, warning299, additionalResults);
        }
    } else if (sameWithoutCase(name, "Location")) {
        location = value;
    }
}

std::string CInetHttpThread::parseBoundary(const std::string& contentType)
{
    // Parameters after the media type, each name=value with the value
    // possibly quoted (a quoted value may hold ";").
    const std::size_t semicolon = contentType.find(';');
    const std::string mediaType = trimBlanks(std::string_view(contentType).substr(0, semicolon));
    if (mediaType.size() < 10 || !sameWithoutCase(std::string_view(mediaType).substr(0, 10), "multipart/"))
        return {};
    std::size_t pos = semicolon;
    while (pos != std::string::npos && pos < contentType.size()) {
        ++pos;  // past ";"
        const std::size_t equals = contentType.find('=', pos);
        if (equals == std::string::npos)
            return {};
        const std::string name = trimBlanks(std::string_view(contentType).substr(pos, equals - pos));
        std::size_t valueStart = equals + 1;
        while (valueStart < contentType.size() && (contentType[valueStart] == ' ' || contentType[valueStart] == '\t'))
            ++valueStart;
        std::string value;
        std::size_t next;
        if (valueStart < contentType.size() && contentType[valueStart] == '"') {
            const std::size_t close = contentType.find('"', valueStart + 1);
            if (close == std::string::npos)
                return {};
            value = contentType.substr(valueStart + 1, close - valueStart - 1);
            next = contentType.find(';', close);
        } else {
            next = contentType.find(';', valueStart);
            value = trimBlanks(std::string_view(contentType).substr(valueStart, next - valueStart));
        }
        if (sameWithoutCase(name, "boundary"))
            return value.size() <= 70 ? value : std::string();
        pos = next;
    }
    return {};
}

void CInetHttpThread::parseWarning(const std::string& text, bool& is299, int& count)
{
    is299 = false;
    count = 0;
    std::string_view w = text;
    while (!w.empty() && (w.front() == ' ' || w.front() == '\t'))
        w.remove_prefix(1);
    if (w.substr(0, 3) != "299")
        return;
    is299 = true;
    const std::size_t start = w.find("There are");
    if (start == std::string_view::npos)
        return;
    const std::size_t end = w.find("additional results", start);
    if (end == std::string_view::npos)
        return;
    const std::string number = trimBlanks(w.substr(start + 9, end - start - 9));
    int value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc() && ptr == number.data() + number.size() && value > 0)
        count = value;
}

std::string CInetHttpThread::getErrorText(const Result& result)
{
    if (!result.text.empty() || result.kind == 8)
        return result.text;
    return curl_easy_strerror(static_cast<CURLcode>(result.code));
}

bool CInetHttpThread::run(const Exchange& x)
{
    {
        std::lock_guard guard(lock);
        body = std::make_unique<MemVMkStream>();
        overflow = false;
        maxReplyBytes = x.maxReplyBytes;
    }
    result = {};
    httpStatus = 0;
    clearHeaders();

    const auto cancelResult = [this] {
        result = {5, CURLE_ABORTED_BY_CALLBACK, "cancelled"};
        return false;
    };
    if (cancelled.load())
        return cancelResult();

    HttpTransfer::globalInit();
    CURL* curl = curl_easy_init();
    CURLM* m = curl_multi_init();
    curl_slist* headerList = nullptr;
    bool listFailed = false;
    for (const std::string& h : x.headers) {
        if (h.empty())
            continue;
        if (curl_slist* next = curl_slist_append(headerList, h.c_str()))
            headerList = next;
        else
            listFailed = true;
    }
    if (curl_slist* next = curl_slist_append(headerList, "Expect:"))
        headerList = next;
    else
        listFailed = true;
    const auto cleanup = [&] {
        {
            std::lock_guard guard(wakeLock);
            multi = nullptr;
        }
        if (m && curl)
            curl_multi_remove_handle(m, curl);
        if (curl)
            curl_easy_cleanup(curl);
        if (m)
            curl_multi_cleanup(m);
        curl_slist_free_all(headerList);
    };
    if (!curl || !m || listFailed) {
        cleanup();
        result = {4, CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT)};
        return false;
    }

    Transfer t{this};
    char errorText[CURL_ERROR_SIZE] = {};
    long bufferSize = 131070;
    if (x.readSizeKiB > 0)
        bufferSize = static_cast<long>(std::min(x.readSizeKiB, 1 << 20)) * 1024;
    else if (x.useContentLength)
        bufferSize = CURL_MAX_READ_SIZE;
    const long connectSec = std::max(1, std::min(x.connectTimeoutSec, std::max(1, x.timeoutSec)));
    curl_easy_setopt(curl, CURLOPT_URL, x.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "JRV Requester");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(x.maxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, HttpTransfer::clampReceiveBuffer(bufferSize));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSec);
    HttpTransfer::configureTls(curl, x.acceptOwnCertificate, &x.caFile);
    if (x.isGet) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, x.body.data());
    }
    curl_multi_add_handle(m, curl);
    {
        std::lock_guard guard(wakeLock);
        multi = m;
    }

    const auto started = AsyncClock::now();
    const auto limitOf = [&](int phaseSec) {
        return std::chrono::seconds(std::max(1, std::min(phaseSec, std::max(1, x.timeoutSec))));
    };
    CURLcode code = CURLE_OK;
    bool done = false;
    bool connected = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(m, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                done = true;
            }
        }
        if (done || running == 0) {
            done = true;
            break;
        }
        if (cancelled.load()) {
            cleanup();
            return cancelResult();
        }
        const auto now = AsyncClock::now();
        if (!connected) {
            curl_off_t connectTime = 0;
            curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
            if (connectTime > 0 || t.lastActivity > started) {
                connected = true;
                t.lastActivity = std::max(t.lastActivity, now);
            }
        }
        std::chrono::steady_clock::duration left;
        if (connected) {
            left = t.lastActivity + limitOf(t.uploading ? x.sendTimeoutSec : x.receiveTimeoutSec) - now;
        } else {
            // libcurl ends the connect; this is a backstop.
            left = started + std::chrono::seconds(connectSec + 1) - now;
        }
        if (left <= std::chrono::steady_clock::duration::zero()) {
            cleanup();
            result = {5, CURLE_OPERATION_TIMEDOUT,
                      connected ? "no data sent or received within the time-out" : "connection timed out"};
            return false;
        }
        const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
        curl_multi_poll(m, nullptr, 0, static_cast<int>(std::clamp<long long>(waitMs, 1, 1000)), nullptr);
        if (cancelled.load()) {
            cleanup();
            return cancelResult();
        }
    }

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    httpStatus = static_cast<int>(status);
    std::string curlText = errorText[0] ? errorText : curl_easy_strerror(code);
    cleanup();
    if (code != CURLE_OK) {
        if (cancelled.load() && code == CURLE_ABORTED_BY_CALLBACK)
            return cancelResult();
        bool tooLarge;
        {
            std::lock_guard guard(lock);
            tooLarge = overflow;
        }
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            curlText = "reply larger than " + std::to_string(x.maxReplyBytes >> 20) + " MB";
        const int kind = kindOfCurlCode(code);
        result = {kind, kind == 8 ? 0 : static_cast<int>(code), curlText};
        return false;
    }
    if (status >= 400 || (status >= 300 && (!x.followsLocation || location.empty()))) {
        result = {8, httpStatus, asyncStatusText(status)};
        return false;
    }
    return true;
}
