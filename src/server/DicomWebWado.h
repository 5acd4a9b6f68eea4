#pragma once

// The WADO-RS client of one DICOMweb server: whole instances (as a data
// set or a file), one frame's pixels or bulk data into an image record, a
// rendered frame, an instance's metadata, and rendered or thumbnail images
// for the thumbnail lists. Every request runs on a DICOMweb requester of
// its own; with the log's WADO sub-log and a save flag the replies are kept
// as saved copies in the sub-log's folder.
//
// UIDs go into the request path unencoded, so a UID that is not digits and
// dots of at most 64 characters is refused before any request.

#include <boost/intrusive_ptr.hpp>

#include <string>

class CTagDic;
class DicomWeb;
class IniFile;
class ImageInfo;
class Logger;
class SFDicomFile;
class StudyInfo;

class DicomWebWado {
public:
    DicomWebWado(DicomWeb* owner, const std::string& baseUrl);

    void loadSettings(IniFile* optionIni, IniFile* ini, const std::string& section);

    // The instance address; empty when a UID of it is not a plain UID.
    std::string buildInstanceUrl(const ImageInfo* image) const;
    bool canRetrieveInstance(const ImageInfo* image) const;

    boost::intrusive_ptr<SFDicomFile> retrieveInstance(ImageInfo* image, CTagDic* dic, Logger* log,
                                                       bool useContentLength, int bufferSize) const;
    bool readInstance(SFDicomFile& file, ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const;
    boost::intrusive_ptr<SFDicomFile> retrieveInstanceByUID(StudyInfo* study, const std::string& seriesUid,
                                                            const std::string& sopInstanceUid,
                                                            const std::string& transferSyntax, CTagDic* dic,
                                                            Logger* log, bool useContentLength, int bufferSize) const;
    // The instance as received written to path (a temporary file renamed
    // into place, 0600); false, with nothing at path, on any failure.
    bool retrieveInstanceToFile(ImageInfo* image, Logger* log, const std::string& path, bool useContentLength,
                                int bufferSize) const;
    bool retrieveFramePixels(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const;
    bool retrieveFrame(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const;
    bool retrieveBulkData(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const;
    // Failures of the thumbnail handler are raised.
    bool retrieveRendered(ImageInfo* image, Logger* log, bool useContentLength, int bufferSize) const;
    bool retrieveMetadata(ImageInfo* image, Logger* log, SFDicomFile* file, bool useContentLength,
                          int bufferSize) const;
    // Type 3 the "thumbnail" resource, any other the "rendered" one.
    void retrieveThumbnail(int type, ImageInfo* image, Logger* log, int width, int height, bool useContentLength,
                           int bufferSize) const;
    // Raises VMkReadException on failure.
    bool retrieveThumbnailImage(ImageInfo* image, CTagDic* dic, Logger* log, bool useContentLength,
                                int bufferSize) const;

    // The frame address parts and the accept kind of a frame request.
    static long frameNumberOf(const ImageInfo& image);
    // Accept kind and compression code of a transfer syntax: native and
    // empty or unknown syntaxes ask for octet-stream (code 0).
    static void frameRequestOf(const std::string& transferSyntax, int& acceptKind, int& compression);
    // The rendered or thumbnail address of an image; empty for a UID that
    // is not plain.
    std::string renderedUrl(const ImageInfo& image, const std::string& resource, int width, int height,
                            bool seriesOnly) const;

    DicomWeb* owner;
    std::string baseUrl;
    std::string transferSyntax;
    std::string transferSyntaxSingle;
    bool metadataTransfer = false;
    bool saveDicom = false;
    bool saveFrame = false;
    bool saveTag = false;
    bool saveThumbnail = false;
    bool renderedFrames = false;
    int connectTimeout = 30;
    int receiveTimeout = 180;
    int sendTimeout = 180;

private:
    struct Reply;
    bool fetch(const std::string& url, int acceptKind, const std::string& syntax, Logger* log, bool useContentLength,
               int bufferSize, const char* noBoundary, const char* noData, Reply& reply) const;
    bool buildFrame(ImageInfo* image, Logger* log, const Reply& reply, int compression) const;
    std::string instanceTransferSyntax(const ImageInfo& image) const;
};
