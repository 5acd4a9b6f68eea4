#pragma once

// What the image access asks of a DICOMweb server: the few retrievals and
// thumbnail tests of one image. A study of a DICOMweb server reaches its
// server through the study's source (StudySources.h), a server study
// through its requester's DICOMweb settings; either object serves the image
// access when it also implements this interface. Without one the DICOMweb
// branches read nothing.

#include <boost/intrusive_ptr.hpp>

#include <filesystem>

class CTagDic;
class ImageInfo;
class Logger;
class SFDicomFile;
class StudyInfo;
class VMkRequester;

class IDicomWebAccess {
public:
    virtual ~IDicomWebAccess() = default;

    // The image's metadata (no pixel data) into file; false on failure.
    virtual bool retrieveMetadata(ImageInfo& image, Logger* logger, SFDicomFile& file) = 0;
    // The whole instance; null when absent or failed.
    virtual boost::intrusive_ptr<SFDicomFile> retrieveInstance(ImageInfo& image, CTagDic* dictionary,
                                                               Logger* logger) = 0;
    // The instance's bytes written to path as they came; false on failure
    // (then no file is left at path).
    virtual bool retrieveInstanceToFile(ImageInfo& image, Logger* logger, const std::filesystem::path& path) = 0;
    virtual bool canRetrieveInstance(const ImageInfo& image) const = 0;
    // The pixels of the image's frame into its pixel image.
    virtual bool retrieveFramePixels(ImageInfo& image, Logger* logger) = 0;

    // Thumbnails (image mode 0).
    virtual bool canRetrieveThumbnail(const ImageInfo& image) const = 0;
    virtual void retrieveThumbnail(ImageInfo& image, Logger* logger) = 0;
    virtual bool canRetrieveThumbnailImage(const ImageInfo& image) const = 0;
    virtual bool retrieveThumbnailImage(ImageInfo& image, CTagDic* dictionary, Logger* logger) = 0;
    virtual bool canSearchThumbnail(const ImageInfo& image) const = 0;
    virtual void searchThumbnail(ImageInfo& image, Logger* logger) = 0;
    // The application server renders the thumbnails (xJpeg), of this size.
    virtual bool isXJpegThumbnail() const = 0;
    virtual int getThumbnailSize() const = 0;
};

// The DICOMweb access of a DICOMweb study (null for other studies and for
// a study without one).
IDicomWebAccess* dicomWebOfStudy(const StudyInfo* study);
// The DICOMweb access of a server's requester (null without one).
IDicomWebAccess* dicomWebOfRequester(const VMkRequester* requester);
