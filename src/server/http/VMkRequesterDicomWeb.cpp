#include "server/http/VMkRequesterDicomWeb.h"

#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A line of the body from pos: the bytes up to a CR LF (pos moves past it),
// or the rest; without its trailing CR and LF bytes.
std::string readPartLine(const std::uint8_t* data, std::size_t size, std::size_t& pos)
{
    const std::size_t start = pos;
    std::size_t end = size;
    for (std::size_t i = start; i + 1 < size; ++i) {
        if (data[i] == '\r' && data[i + 1] == '\n') {
            end = i + 2;
            break;
        }
    }
    pos = end;
    std::size_t cut = end;
    while (cut > start && (data[cut - 1] == '\r' || data[cut - 1] == '\n'))
        --cut;
    return std::string(reinterpret_cast<const char*>(data) + start, cut - start);
}

} // namespace

std::string VMkRequesterDicomWeb::acceptHeaderOf(int kind)
{
    static const char* const kHeaders[] = {
        "accept: application/dicom+json",
        "accept: multipart/related; type=\"application/dicom+xml\"",
        "accept: image/jpeg",
        "accept: multipart/related;type=\"application/dicom\"",
        "accept: multipart/related;type=\"application/octet-stream\"",
        "accept: multipart/related;type=\"image/jpeg\"; transfer-syntax=1.2.840.10008.1.2.4.50",
        "accept: multipart/related;type=\"image/jpeg\"; transfer-syntax=1.2.840.10008.1.2.4.51",
        "accept: multipart/related;type=\"image/jpeg\"; transfer-syntax=1.2.840.10008.1.2.4.70",
        "accept: multipart/related;type=\"image/jp2\"; transfer-syntax=1.2.840.10008.1.2.4.90",
        "accept: multipart/related;type=\"image/x-dicom-rle\"; transfer-syntax=1.2.840.10008.1.2.5",
        "accept: multipart/related;type=\"image/x-jls\"; transfer-syntax=1.2.840.10008.1.2.4.80",
    };
    return kind >= 0 && kind <= kLastAcceptKind ? kHeaders[kind] : std::string();
}

VMkRequesterDicomWeb::VMkRequesterDicomWeb(const std::string& url, Logger* logger, int timeout, int connectTimeout,
                                           int sendTimeout, int receiveTimeout)
    : VMkRequesterAsync(nullptr, logger, timeout, connectTimeout, sendTimeout, receiveTimeout),
      acceptHeader_(acceptHeaderOf(0))
{
    setUrl(url);
}

VMkRequesterDicomWeb::~VMkRequesterDicomWeb() = default;

void VMkRequesterDicomWeb::setAcceptKind(int kind)
{
    acceptKind_ = kind;
    if (kind >= 0 && kind <= kLastAcceptKind)
        acceptHeader_ = acceptHeaderOf(kind);
}

void VMkRequesterDicomWeb::setTransferSyntax(const std::string& uid)
{
    acceptHeader_ += "; transfer-syntax=" + uid;
}

void VMkRequesterDicomWeb::request(const std::string& method, const std::string& url)
{
    if (getRequest())
        throw VMkReadException(util::getMessage(msg::AlreadyRequesting_3091));
    method_ = method;
    params_ = url;
    setUrl(url);
    CInetHttpThread::Exchange x = baseExchange();
    x.isGet = true;
    x.useContentLength = useContentLength_;
    x.readSizeKiB = readSizeKiB_;
    x.followsLocation = followsLocation_;
    start(std::move(x));
}

bool VMkRequesterDicomWeb::hasContent() const
{
    return getRequest() && getRequest()->getHttpStatus() != 204;
}

bool VMkRequesterDicomWeb::isWarning299() const
{
    return getRequest() && getRequest()->isWarning299();
}

bool VMkRequesterDicomWeb::hasAdditionalResults() const
{
    return getRequest() && getRequest()->hasAdditionalResults();
}

int VMkRequesterDicomWeb::getAdditionalResults() const
{
    return getRequest() ? getRequest()->getAdditionalResults() : 0;
}

std::string VMkRequesterDicomWeb::getWarning() const
{
    return getRequest() ? getRequest()->getWarning() : std::string();
}

std::string VMkRequesterDicomWeb::getLocation() const
{
    return getRequest() ? getRequest()->getLocation() : std::string();
}

bool VMkRequesterDicomWeb::parseResponse()
{
    if (acceptKind_ < 0 || acceptKind_ > kLastAcceptKind)
        return false;
    if (acceptKind_ == 0 || acceptKind_ == 2) {
        parts_.clear();
        headersText_.clear();
        parts_.push_back(Part{{}, getRequest() ? getRequest()->getBodyData() : std::vector<std::uint8_t>()});
        return true;
    }
    if (!getRequest())
        return splitMultipart(nullptr, 0, std::string(), parts_, headersText_);
    bool split = false;
    getRequest()->readBody([&](const std::vector<std::uint8_t>& body) {
        split = splitMultipart(body.data(), body.size(), getRequest()->getBoundary(), parts_, headersText_);
    });
    return split;
}

std::vector<std::uint8_t> VMkRequesterDicomWeb::takePartData(std::size_t index)
{
    return index < parts_.size() ? std::move(parts_[index].data) : std::vector<std::uint8_t>();
}

bool VMkRequesterDicomWeb::splitMultipart(const std::uint8_t* data, std::size_t size, const std::string& boundary,
                                          std::vector<Part>& parts, std::string& headersText)
{
    parts.clear();
    headersText.clear();
    if (boundary.empty())
        return false;
    const std::string closing = "--" + boundary + "--";
    const std::string delimiter = "\r\n--" + boundary;
    bool closingSeen = false;
    std::size_t pos = 0;
    for (;;) {
        // Delimiter and part-header lines up to the empty line.
        for (;;) {
            const std::string line = readPartLine(data, size, pos);
            if (line.empty())
                break;
            if (line == closing)
                closingSeen = true;
            headersText += line;
            headersText += '\n';
        }
        if (closingSeen || pos >= size)
            return true;
        // The part's bytes up to the next delimiter.
        const void* found = ::memmem(data + pos, size - pos, delimiter.data(), delimiter.size());
        if (!found) {
            parts.clear();
            return false;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data);
        parts.push_back(Part{{}, std::vector<std::uint8_t>(data + pos, data + at)});
        pos = at;
        readPartLine(data, size, pos);  // the CR LF before the delimiter
    }
}
