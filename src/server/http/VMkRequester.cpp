#include "server/http/VMkRequester.h"

#include "server/http/CurlUrl.h"
#include "server/http/ServerText.h"
#include "server/http/VMkHandler.h"
#include "settings/IniFile.h"
#include "settings/IniFileMap.h"
#include "settings/UrlEncode.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <boost/format.hpp>
#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kRequestHeader = "Accept: User-Agent: HttpRequester";
constexpr int kLockedAttempts = 10;

template <typename... Args>
std::string formatMessage(int number, const Args&... args)
{
    const std::string format = util::getMessage(static_cast<std::uint32_t>(number));
    try {
        return (boost::format(format) % ... % args).str();
    } catch (const boost::io::format_error&) {
        return format;
    }
}

std::string base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string htmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}


} // namespace

VMkRequester::VMkRequester(Logger* logger) : logger_(logger) {}

VMkRequester::~VMkRequester() = default;

// --- configuration ----------------------------------------------------------

void VMkRequester::setUrl(const std::string& url, const std::string& thinSliceUrl)
{
    isSubServer_ = false;
    hid_.clear();
    parseUrl(url);
    next_.reset();
    if (!thinSliceUrl.empty()) {
        next_ = std::make_unique<VMkRequester>(logger_);
        next_->parseUrl(thinSliceUrl);
        next_->isThinSlice_ = true;
        next_->readBufferSize_ = readBufferSize_;
        next_->sendBufferSize_ = sendBufferSize_;
        next_->connectTimeoutSec_ = connectTimeoutSec_;
        next_->receiveTimeoutSec_ = receiveTimeoutSec_;
        next_->maxReplyMB_ = maxReplyMB_;
        next_->acceptOwnCertificate_ = acceptOwnCertificate_;
        next_->caFile_ = caFile_;
    }
}

void VMkRequester::configureSubServer(const std::string& name, const std::string& url, const std::string& hid,
                                      const std::string& thinSliceUrl)
{
    setUrl(url, thinSliceUrl);
    isSubServer_ = true;
    hid_ = hid;
    label_ = name;
}

void VMkRequester::parseUrl(const std::string& url)
{
    url_ = url;
    host_.clear();
    objectPath_.clear();
    port_ = 0;
    scheme_ = kSchemeUnknown;
    HttpTransfer::globalInit();
    CurlUrl parts;
    if (!parts.handle || curl_url_set(parts.handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return;
    const std::string scheme = parts.get(CURLUPART_SCHEME);
    if (scheme == "http")
        scheme_ = kSchemeHttp;
    else if (scheme == "https")
        scheme_ = kSchemeHttps;
    else if (scheme == "ftp")
        scheme_ = kSchemeFtp;
    else if (scheme == "gopher")
        scheme_ = kSchemeGopher;
    if (scheme_ == kSchemeFtp || scheme_ == kSchemeGopher)
        return;
    host_ = parts.get(CURLUPART_HOST);
    objectPath_ = parts.get(CURLUPART_PATH);
    if (const std::string query = parts.get(CURLUPART_QUERY); !query.empty())
        objectPath_ += "?" + query;
    const std::string port = parts.get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    int value = 0;
    std::from_chars(port.data(), port.data() + port.size(), value);
    port_ = static_cast<unsigned short>(std::clamp(value, 0, 65535));
}

void VMkRequester::applyConnectionSettings(const IniFile& ini)
{
    setBufferSizes(ini.getInt("SERVER", "READBUFSIZE", 131072, 0, 0), ini.getInt("SERVER", "SENDBUFSIZE", 2048, 0, 0));
    setTimeouts(ini.getInt("SERVER", "CONNECT_TIMEOUT", 30, 1, 3600), ini.getInt("SERVER", "RECV_TIMEOUT", 60, 1, 3600));
    setMaxReplyMB(ini.getInt("SERVER", "MAX_REPLY_MB", 1024, 1, 1 << 20));
    setAcceptOwnCertificate(ini.getBool("SERVER", "HTTPS_ACCEPT_OWN_CERT", false));
    setCaFile(ini.getString("SERVER", "HTTPS_CA_FILE", ""));
}

void VMkRequester::setAcceptOwnCertificate(bool accept, bool withChain)
{
    for (VMkRequester* r = this; r; r = withChain ? r->next_.get() : nullptr)
        r->acceptOwnCertificate_ = accept;
}

void VMkRequester::setCaFile(const std::string& caFile)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->caFile_ = caFile;
}

void VMkRequester::setAnyPathMakeThumb(bool value)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->anyPathMakeThumb_ = value;
}

void VMkRequester::setBufferSizes(int readSize, int sendSize)
{
    for (VMkRequester* r = this; r; r = r->next_.get()) {
        r->readBufferSize_ = readSize;
        r->sendBufferSize_ = sendSize;
    }
}

void VMkRequester::setTimeouts(int connectSec, int receiveSec)
{
    for (VMkRequester* r = this; r; r = r->next_.get()) {
        r->connectTimeoutSec_ = std::max(1, connectSec);
        r->receiveTimeoutSec_ = std::max(1, receiveSec);
    }
}

void VMkRequester::setMaxReplyMB(int megabytes)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->maxReplyMB_ = std::max(1, megabytes);
}

void VMkRequester::setWadoTransferSyntax(const std::string& text)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->wadoTransferSyntax_ = text;
}

void VMkRequester::setWadoTransferSyntaxSingle(const std::string& text)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->wadoTransferSyntaxSingle_ = text;
}

void VMkRequester::setThumbnailRetrieveType(int type)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->thumbnailRetrieveType_ = type;
}

void VMkRequester::setUseXJpegForThumbnail(bool value)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->useXJpegForThumbnail_ = value;
}

void VMkRequester::setXJpegThumbnailSize(int size)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->xJpegThumbnailSize_ = size;
}

void VMkRequester::setDicomWeb(DicomWeb* dicomWeb)
{
    for (VMkRequester* r = this; r; r = r->next_.get())
        r->dicomWeb_ = dicomWeb;
}

HttpOptions VMkRequester::httpOptions(int readBufferSize) const
{
    HttpOptions o;
    o.connectTimeoutSec = connectTimeoutSec_;
    o.stallTimeoutSec = receiveTimeoutSec_;
    o.acceptOwnCertificate = acceptOwnCertificate_;
    o.caFile = caFile_;
    o.receiveBufferSize = readBufferSize < 0 ? readBufferSize_ : readBufferSize;
    o.maxReplyBytes = static_cast<std::size_t>(maxReplyMB_) << 20;
    return o;
}

// --- texts ------------------------------------------------------------------

std::string VMkRequester::serverEncoding() const
{
    return util::serverEncoding(sendCharset_);
}

std::string VMkRequester::encodeValue(const std::string& utf8) const
{
    return util::urlEncode(util::toServerText(utf8, serverEncoding()));
}

std::string VMkRequester::toLocalText(const std::string& serverText) const
{
    return util::fromServerText(serverText, serverEncoding());
}

std::string VMkRequester::maskPassword(const std::string& params)
{
    std::string out;
    std::size_t start = 0;
    while (start <= params.size()) {
        std::size_t end = params.find('&', start);
        if (end == std::string::npos)
            end = params.size();
        std::string_view pair(params.data() + start, end - start);
        const std::size_t equals = pair.find('=');
        std::string key(pair.substr(0, equals));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
        if (start > 0)
            out += '&';
        if (key == "PASSWD" && equals != std::string_view::npos)
            out.append(pair.substr(0, equals + 1)).append("********");
        else
            out.append(pair);
        if (end == params.size())
            break;
        start = end + 1;
    }
    return out;
}

// --- requests ---------------------------------------------------------------

std::string VMkRequester::postUrl() const
{
    std::string host = host_;
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    return std::string(scheme_ == kSchemeHttps ? "https" : "http") + "://" + host + ":" + std::to_string(port_) +
           objectPath_;
}

void VMkRequester::ensureNotFailed() const
{
    if (failed_.load())
        throw VMkReadException(util::getMessage(msg::NotConnected_934));
}

std::string VMkRequester::openRequest(HttpTransfer& transfer, const std::string& command, const std::string& params,
                                      int readBufferSize)
{
    (void)readBufferSize;  // the transfer was made with it
    if (logger_) {
        logger_->write(Logger::kDebug,
                       "HTTP Request(" + url_ + ")\n FUNCTION  : " + command + "\n PARAMETER : " + maskPassword(params));
    }
    if (host_.empty() || (scheme_ != kSchemeHttp && scheme_ != kSchemeHttps))
        throw HttpTransferError(CURLE_URL_MALFORMAT, formatMessage(msg::FailedToAnalyzeURL_574, url_));
    const std::string body = "MfcISAPICommand=" + command + "&" + params + "\r\n";
    HttpReply reply = transfer.post(postUrl(), body, {kRequestHeader});
    if (reply.status != 200) {
        if (reply.status != 999 && logger_)
            logger_->writeFormat(Logger::kWarning, "HTTP Responce : %ld", reply.status);
        throw VMkReadException(formatMessage(msg::BadHttpStatus_952, reply.status));
    }
    return std::move(reply.body);
}

void VMkRequester::networkFailure(const HttpTransferError& e, bool markFailed, bool log)
{
    if (markFailed && isSubServer_)
        failed_.store(true);
    if (log && logger_)
        logger_->writeFormat(Logger::kError, "context:[%d] error code:[%d] %s", 1, e.code, e.what());
    throw VMkReadException(e.what());
}

std::string VMkRequester::fetch(const std::string& command, const std::string& params, bool markFailed,
                                int readBufferSize)
{
    ensureNotFailed();
    try {
        HttpTransfer transfer(httpOptions(readBufferSize));
        return openRequest(transfer, command, params, readBufferSize);
    } catch (const HttpTransferError& e) {
        networkFailure(e, markFailed, false);
    }
}

std::string VMkRequester::firstLine(const std::string& body)
{
    std::string line = body.substr(0, body.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::vector<std::string> VMkRequester::splitLines(const std::string& body)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void VMkRequester::request(const std::string& command, const std::string& params, VMkHandler& handler,
                           int readBufferSize)
{
    ensureNotFailed();
    std::string body;
    try {
        HttpTransfer transfer(httpOptions(readBufferSize));
        body = openRequest(transfer, command, params, readBufferSize);
    } catch (const HttpTransferError& e) {
        networkFailure(e, true, true);
    }
    // The whole reply is in memory: every item length is checked against
    // what is left of it.
    MemVMkStream stream(false);
    stream.attach(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    handler.parse(stream);
    const std::string error = handler.getErrorText();
    if (error.empty())
        return;
    if (logger_) {
        const bool save = params.find("Save") != std::string::npos;
        std::string pid;
        if (const std::size_t at = params.find("pid="); at != std::string::npos) {
            const std::size_t from = at + 4;
            const std::size_t end = save ? params.find('&', from) : std::string::npos;
            pid = params.substr(from, end == std::string::npos ? std::string::npos : end - from);
        }
        const int number = save ? msg::FailedToSaveAssociationWith_3089 : msg::FailedToSaveAssociationWith_3090;
        logger_->write(Logger::kError, formatMessage(number, error) + "[" + pid + "]");
    }
    throw VMkReadException(error);
}

void VMkRequester::requestWith(const std::string& command, const std::string& params, VMkHandler& handler)
{
    const std::string body = fetch(command, params, true);
    MemVMkStream stream(false);
    stream.attach(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    handler.onRawReply(stream);
}

void VMkRequester::requestIni(const std::string& command, const std::string& params, IniFile& iniFile)
{
    std::istringstream in(toLocalText(fetch(command, params, true)));
    iniFile.parseFile(in);
}

void VMkRequester::requestLines(const std::string& command, const std::string& params,
                                std::vector<std::string>& lines, bool skipEmpty)
{
    lines.clear();
    for (std::string& line : splitLines(fetch(command, params, true))) {
        if (skipEmpty && line.empty())
            continue;
        lines.push_back(toLocalText(line));
    }
}

bool VMkRequester::requestText(const std::string& command, const std::string& params, std::string& text)
{
    for (const std::string& line : splitLines(fetch(command, params, false)))
        text += toLocalText(line);
    return true;
}

std::string VMkRequester::requestString(const std::string& command, const std::string& params)
{
    if (failed_.load())
        return {};
    return toLocalText(firstLine(fetch(command, params, true)));
}

bool VMkRequester::requestBool(const std::string& command, const std::string& params)
{
    if (failed_.load())
        return false;
    return firstLine(fetch(command, params, true)) == "true";
}

void VMkRequester::postLarge(const std::string& command, const std::string& params, const std::string& text)
{
    ensureNotFailed();
    sendChunks(command, params, util::toServerText(text, serverEncoding()));
}

bool VMkRequester::postFile(const std::string& command, const std::string& params, const std::filesystem::path& path)
{
    ensureNotFailed();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw VMkReadException(util::getMessage(msg::CanTOpenFile_936));
    std::string content;
    char block[1024];
    while (file.read(block, sizeof block) || file.gcount() > 0)
        content.append(block, static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        throw VMkReadException(util::getMessage(msg::CanTOpenFile_936));
    sendChunks(command, params, base64(content));
    return true;
}

void VMkRequester::sendChunks(const std::string& command, const std::string& params, const std::string& bytes)
{
    if (bytes.empty())
        return;
    const std::string head = "MfcISAPICommand=" + command + "&" + params;
    const std::size_t chunkSize =
        std::max<std::size_t>(256, sendBufferSize_ > 0 && static_cast<std::size_t>(sendBufferSize_) > head.size()
                                       ? static_cast<std::size_t>(sendBufferSize_) - head.size()
                                       : 0);
    try {
        HttpTransfer transfer(httpOptions());
        for (std::size_t offset = 0; offset < bytes.size(); offset += chunkSize) {
            const std::size_t n = std::min(chunkSize, bytes.size() - offset);
            sendChunk(transfer, head, offset == 0, offset + n == bytes.size(), bytes.substr(offset, n));
        }
    } catch (const HttpTransferError& e) {
        networkFailure(e, true, false);
    }
}

void VMkRequester::sendChunk(HttpTransfer& transfer, const std::string& head, bool isFirst, bool isLast,
                             const std::string& chunk)
{
    std::string body = head;
    if (!isFirst)
        body += "&notranc=1";
    if (isLast)
        body += "&last=1";
    body += "&data=" + util::urlEncode(chunk);
    if (host_.empty() || (scheme_ != kSchemeHttp && scheme_ != kSchemeHttps))
        throw HttpTransferError(CURLE_URL_MALFORMAT, formatMessage(msg::FailedToAnalyzeURL_574, url_));
    for (int attempt = 1; attempt <= kLockedAttempts; ++attempt) {
        const HttpReply reply = transfer.post(postUrl(), body, {kRequestHeader});
        if (reply.status != 200)
            throw VMkReadException(formatMessage(msg::BadHttpStatus_952, reply.status));
        if (firstLine(reply.body) != "locked")
            return;
        if (attempt < kLockedAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    throw VMkReadException(util::getMessage(msg::HeldInTheOtherTerminals_937));
}

// --- the requester's own commands -------------------------------------------

bool VMkRequester::createID(const std::string& name, int& id)
{
    if (failed_.load())
        return false;
    std::string line;
    try {
        line = firstLine(fetch("createID", "NAME=" + encodeValue(name), true));
    } catch (const VMkReadException&) {
        return false;
    }
    return parseIdLine(line, id);
}

bool VMkRequester::parseIdLine(const std::string& line, int& id)
{
    if (line == "error")
        return false;
    // The leading decimal number of the line, as atoi reads it; a number
    // beyond the integer range is no identifier.
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const char* first = line.data() + i;
    const char* last = line.data() + line.size();
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        return false;
    id = ec == std::errc() && end != first ? value : 0;
    return true;
}

IniFile* VMkRequester::getProfile()
{
    std::lock_guard<std::mutex> guard(cacheLock_);
    if (commonProfile_)
        return commonProfile_.get();
    auto profile = std::make_unique<IniFileMap>();
    try {
        requestIni("getProfile", "NAME=" + encodeValue("QXCommon.ini"), *profile);
    } catch (const std::exception&) {
        return nullptr;
    }
    commonProfile_ = std::move(profile);
    return commonProfile_.get();
}

std::string VMkRequester::getVersion()
{
    std::lock_guard<std::mutex> guard(cacheLock_);
    if (!version_.empty())
        return version_;
    version_ = "0.0.0.0";
    try {
        version_ = toLocalText(firstLine(fetch("version", "", true)));
    } catch (const std::exception&) {
    }
    if (version_.empty())
        version_ = "0.0.0.0";
    return version_;
}

bool VMkRequester::putLog(const std::string& user, const std::string& exam, const std::string& action,
                          const std::string& patientId, const std::string& name, const std::string& studyDate,
                          const std::string& modality, const std::string& note)
{
    if (failed_.load())
        return false;
    const std::string params = "USER=" + encodeValue(user) + "&EXAM=" + encodeValue(exam) + "&ACTION=" +
                               encodeValue(action) + "&NOTE=" + encodeValue(note) + "&PATIENTID=" +
                               encodeValue(patientId) + "&NAME=" + encodeValue(name) + "&STUDYDATE=" +
                               encodeValue(studyDate) + "&MODALITY=" + encodeValue(modality);
    try {
        return firstLine(fetch("QXputLog", params, true)) == "y";
    } catch (const VMkReadException&) {
        return false;
    }
}

bool VMkRequester::getOptionState(const std::string& key)
{
    return requestString("getOptionState", "KEY=" + encodeValue(key)) == "true";
}

std::string VMkRequester::fillPrintFormLine(const std::string& line, const std::map<std::string, std::string>& values)
{
    std::string out = line;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = out.find("<!--", from);
        if (open == std::string::npos)
            break;
        const std::size_t close = out.find("-->", open + 1);
        if (close == std::string::npos || close < open + 4)
            break;
        const std::string name = out.substr(open + 4, close - open - 4);
        if (name.empty())
            break;
        std::string value;
        if (auto it = values.find(name); it != values.end())
            value = it->second.empty() ? "&nbsp;" : htmlEscape(it->second);
        out.replace(open, close + 3 - open, value);
        // Go on after the inserted text, so that a value holding its own
        // placeholder is not expanded again.
        from = open + value.size();
    }
    return out;
}

bool VMkRequester::getZadizUzer(const std::filesystem::path& localPath, const std::string& type,
                                const std::map<std::string, std::string>& values, bool& notFound)
{
    if (failed_.load())
        return false;
    const int fd = ::open(localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string body;
    try {
        body = fetch("getZadizUzer", "TYPE=" + encodeValue(type), true);
    } catch (const VMkReadException&) {
        ::close(fd);
        return false;
    }
    int written = 0;
    bool ok = true;
    for (const std::string& raw : splitLines(body)) {
        const std::string line = toLocalText(raw);
        notFound = line == "Could not get print form";
        const std::string out = fillPrintFormLine(line, values) + "\n";
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (!ok)
            break;
        ++written;
    }
    if (::close(fd) != 0)
        ok = false;
    return ok && written > 0;
}
