#pragma once

// Fetches one JPEG from a DICOMweb server (a WADO-URI query, a WADO-RS
// "rendered" or "thumbnail" resource) and decodes it into an image record's
// pixel image with the default window 256/128. A thumbnail resource may
// answer with a Location: it is followed at most three times, only to the
// same scheme, host and port and never back to an address already fetched.
// With the log's WADO sub-log and the save flag, the JPEG is kept as
// "wadouri_image_<uid>_<local time>.jpg" (0600) in the sub-log's folder.
// Every failure raises VMkReadException.

#include "server/http/CHttpRequestExt.h"

#include <string>
#include <vector>

class ImageInfo;
class Logger;
class MemVMkStream;

class DicomWebThumbnailResultHandler : public CHttpRequestExt {
public:
    // Request types: 1 WADO-URI, 2 "rendered", 3 "thumbnail" (follows Location).
    static constexpr int kWadoUri = 1;
    static constexpr int kRendered = 2;
    static constexpr int kThumbnail = 3;
    static constexpr int kMaxFollowUps = 3;

    DicomWebThumbnailResultHandler(Logger* log, ImageInfo* image);
    ~DicomWebThumbnailResultHandler() override;

    // Trust the authority of caFile besides the system ones.
    void setCertificateAuthority(bool acceptOwnCertificate, const std::string& caFile);

    void fetch(int type, const std::string& address, bool save, bool useContentLength, int bufferSize,
               int connectTimeout, int receiveTimeout, int sendTimeout);
    // Decodes the JPEG of the stream into the record; 939 when it is empty.
    void readJpeg(MemVMkStream& stream, bool save);

    // The saved copy's name for an instance UID at a local time.
    static std::string savedCopyName(const std::string& instanceUid, const std::string& localTime);
    // address resolved against base when both have the same scheme, host
    // and port; empty otherwise.
    static std::string resolveSameOrigin(const std::string& base, const std::string& address);

protected:
    void onReceived(MemVMkStream& body) override;

private:
    void fetchHop(int type, const std::string& address, bool save, bool useContentLength, int bufferSize,
                  int connectTimeout, int receiveTimeout, int sendTimeout, std::vector<std::string>& fetched);
    void logBoth(const std::string& line) const;
    void saveCopy(const std::vector<std::uint8_t>& bytes) const;

    Logger* log;
    ImageInfo* image;
    bool acceptOwnCertificate = false;
    std::string caFile;
};
