#pragma once

// What the image records ask of the image access above them: loading a
// record's data, fetching or opening its DICOM object and saving its stored
// file. The image access of the server library implements it and registers
// itself at start-up; the records never include that library.

#include <boost/intrusive_ptr.hpp>

#include <filesystem>

class CTagDic;
class ImageInfo;
class SFDicomFile;

class ImageDataService {
public:
    virtual ~ImageDataService() = default;

    // Loads the record's data (DICOM object and pixels) for an image mode.
    virtual bool requestImageData(void* context, ImageInfo& image, int mode) = 0;
    // The image's object of a kind (3: the complete object), null when it
    // cannot be had; the caller holds the returned count.
    virtual boost::intrusive_ptr<SFDicomFile> fetchImageFile(void* context, void* source, ImageInfo& image,
                                                            int kind) = 0;
    // Opens the image's DICOM file now (local path first) and hands it to
    // the record; false when it cannot be had.
    virtual bool getDicomFile(CTagDic* dictionary, ImageInfo& image) = 0;
    // Writes the image's file of a kind at the destination; throws
    // VMkReadException when it cannot be found or fetched.
    virtual void saveImageFile(void* context, ImageInfo& image, int kind, const std::filesystem::path& destination) = 0;

    // The process's service, registered once at start-up (null before).
    static void setInstance(ImageDataService* service);
    static ImageDataService* instance();
};
