#include "server/DicomWebThumbnailResultHandler.h"

#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "server/DicomWebExchange.h"
#include "server/ImageResultHandler.h"
#include "server/http/CurlUrl.h"
#include "server/http/HttpTransfer.h"
#include "server/http/VMkRequesterDicomWeb.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

DicomWebThumbnailResultHandler::DicomWebThumbnailResultHandler(Logger* log, ImageInfo* image) : log(log), image(image)
{
}

DicomWebThumbnailResultHandler::~DicomWebThumbnailResultHandler() = default;

void DicomWebThumbnailResultHandler::setCertificateAuthority(bool accept, const std::string& file)
{
    acceptOwnCertificate = accept;
    caFile = file;
}

std::string DicomWebThumbnailResultHandler::savedCopyName(const std::string& instanceUid, const std::string& localTime)
{
    return "wadouri_image_" + DicomWebExchange::fileSafe(instanceUid) + "_" + localTime + ".jpg";
}

std::string DicomWebThumbnailResultHandler::resolveSameOrigin(const std::string& base, const std::string& address)
{
    HttpTransfer::globalInit();
    CurlUrl from;
    CurlUrl to;
    if (!from.handle || !to.handle || curl_url_set(from.handle, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(to.handle, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(to.handle, CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return {};
    const std::string scheme = lowered(to.get(CURLUPART_SCHEME));
    if (scheme != "http" && scheme != "https")
        return {};
    if (scheme != lowered(from.get(CURLUPART_SCHEME)) ||
        lowered(to.get(CURLUPART_HOST)) != lowered(from.get(CURLUPART_HOST)) ||
        to.get(CURLUPART_PORT, CURLU_DEFAULT_PORT) != from.get(CURLUPART_PORT, CURLU_DEFAULT_PORT) ||
        !to.get(CURLUPART_USER).empty())
        return {};
    return to.get(CURLUPART_URL);
}

void DicomWebThumbnailResultHandler::logBoth(const std::string& line) const
{
    if (!log)
        return;
    log->write(Logger::kDebug, line);
    if (log->wadoLogger)
        log->wadoLogger->write(Logger::kDebug, line);
}

void DicomWebThumbnailResultHandler::fetch(int type, const std::string& address, bool save, bool useContentLength,
                                           int bufferSize, int connectTimeout, int receiveTimeout, int sendTimeout)
{
    std::vector<std::string> fetched;
    fetchHop(type, address, save, useContentLength, bufferSize, connectTimeout, receiveTimeout, sendTimeout, fetched);
}

void DicomWebThumbnailResultHandler::fetchHop(int type, const std::string& address, bool save, bool useContentLength,
                                              int bufferSize, int connectTimeout, int receiveTimeout, int sendTimeout,
                                              std::vector<std::string>& fetched)
{
    fetched.push_back(address);
    std::vector<VMkRequesterDicomWeb::Part> parts;
    std::string location;
    {
        VMkRequesterDicomWeb requester(address, log, 180, connectTimeout, sendTimeout, receiveTimeout);
        requester.setCertificateAuthority(acceptOwnCertificate, caFile);
        requester.setAcceptKind(2);
        requester.setUseContentLength(useContentLength);
        requester.setReadSizeKiB(bufferSize);
        requester.setFollowsLocation(type == kThumbnail);
        requester.setRunsOnCaller(true);
        const auto start = std::chrono::steady_clock::now();
        requester.request("", address);
        requester.wait();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char elapsed[32];
        std::snprintf(elapsed, sizeof elapsed, "%9.4f", ms);
        logBoth("elapsed=" + std::string(elapsed) + "[msec]param=[" + requester.getHeaders() + "]req=[" + address + "]");
        const CInetHttpThread::Result* result = requester.getResult();
        if (result && result->kind != 0) {
            const std::string text = CInetHttpThread::getErrorText(*result);
            logBoth("ErrCode=[" + std::to_string(result->kind) + "], ErrorMsg=[" + text + "]");
            throw VMkReadException(text);
        }
        if (type == kThumbnail && requester.hasLocation()) {
            location = requester.getLocation();
        } else {
            if (!requester.parseResponse()) {
                if (log)
                    log->write(Logger::kDebug, "not found boundary");
                throw VMkReadException("not found boundary");
            }
            if (requester.getPartCount() > 0)
                parts.push_back(*requester.getPart(0));
        }
    }
    if (!location.empty()) {
        // The first reply's body is not used.
        std::string next = resolveSameOrigin(address, location);
        if (!next.empty() && resolveSameOrigin(fetched.front(), next).empty())
            next.clear();
        const bool seen = std::any_of(fetched.begin(), fetched.end(), [&](const std::string& before) {
            return resolveSameOrigin(fetched.front(), before) == next;
        });
        std::string reason;
        if (next.empty())
            reason = "redirection to another server refused";
        else if (seen)
            reason = "redirection loop";
        else if (fetched.size() > kMaxFollowUps)
            reason = "too many redirections";
        if (!reason.empty()) {
            const std::string line = reason + ": " + location;
            logBoth(line);
            throw VMkReadException(line);
        }
        fetchHop(kThumbnail, next, save, useContentLength, bufferSize, connectTimeout, receiveTimeout, sendTimeout,
                 fetched);
        return;
    }
    if (parts.empty()) {
        if (log)
            log->write(Logger::kDebug, "Cannot acquire data");
        throw VMkReadException("Cannot acquire data");
    }
    MemVMkStream stream;
    stream.write(parts[0].data.data(), parts[0].data.size());
    readJpeg(stream, save);
}

void DicomWebThumbnailResultHandler::onReceived(MemVMkStream& body)
{
    readJpeg(body, false);
}

void DicomWebThumbnailResultHandler::saveCopy(const std::vector<std::uint8_t>& bytes) const
{
    if (!log || !log->wadoLogger || log->wadoLogger->getFolder().empty())
        return;
    const std::string folder = log->wadoLogger->getFolder();
    if (!FileUtil::makeFolder(folder, 0700))
        return;
    std::string uid = image ? image->getWebInstanceUID(false) : std::string();
    const std::string path = folder + "/" + savedCopyName(uid, DicomWebExchange::localTime());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void DicomWebThumbnailResultHandler::readJpeg(MemVMkStream& stream, bool save)
{
    if (stream.size() == 0)
        throw VMkReadException(util::getMessage(msg::InvalidJpegFileSize_939));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.size()));
    stream.setPosition(0);
    if (stream.read(bytes.data(), bytes.size()) != bytes.size())
        throw VMkReadException(util::getMessage(msg::InvalidJpegFileSize_939));
    if (save)
        saveCopy(bytes);
    if (!image)
        return;
    image->prepareCompressedImage();
    decodeJpegImage(bytes.data(), bytes.size(), ImageResultHandler::codecOfCompressionKind(0), *image, log, false);
    if (ImageParam* param = image->getImageParam()) {
        param->hasDefaultWindow = true;
        param->defaultWindowWidth = 256;
        param->defaultWindowCenter = 128;
    }
    image->updateFromCompressedImage();
}
