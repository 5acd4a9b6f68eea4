#pragma once

// The WADO-URI client of one DICOMweb server: a JPEG thumbnail of an
// instance (or, in series-thumbnail mode, of a series) by the WADO-URI
// query, decoded into the image record by the thumbnail handler.

#include <string>

class DicomWeb;
class IniFile;
class ImageInfo;
class Logger;

class DicomWebWadoUri {
public:
    DicomWebWadoUri(DicomWeb* owner, const std::string& url);

    void loadSettings(IniFile* ini, const std::string& section);
    // The query address of an image's thumbnail of size pixels; empty
    // without a study.
    std::string thumbnailUrl(const ImageInfo& image, int size) const;
    // Failures of the thumbnail handler are raised.
    void retrieveThumbnail(ImageInfo* image, Logger* log, int size, bool useContentLength, int bufferSize) const;

    DicomWeb* owner;
    std::string url;
    bool saveThumbnail = false;
    int connectTimeout = 30;
    int receiveTimeout = 180;
    int sendTimeout = 180;
};
