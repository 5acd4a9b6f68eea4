#pragma once

// The image-data service of the image records, over the image access of
// this library: every load goes through requestImageData, files through
// fetchImageFile, getDicomFile and saveImageFile. Registered at start-up
// with ImageDataService::setInstance.

#include "model/ImageDataService.h"

class Logger;
class VMkLocalStreamCache;

class ServerImageDataService : public ImageDataService {
public:
    // None owned; each may be null.
    ServerImageDataService(CTagDic* dictionary, Logger* logger, VMkLocalStreamCache* cache);

    // Flags of the image type the loads send: G (the header while the
    // record has none) on, L and P off. A failure is logged; true when the
    // record has an image afterwards.
    bool requestImageData(void* context, ImageInfo& image, int mode) override;
    boost::intrusive_ptr<SFDicomFile> fetchImageFile(void* context, void* source, ImageInfo& image,
                                                    int kind) override;
    bool getDicomFile(CTagDic* dictionary, ImageInfo& image) override;
    void saveImageFile(void* context, ImageInfo& image, int kind, const std::filesystem::path& destination) override;

    // The image-mode bits of a load; the callers' other bits (a thumbnail
    // load) are not the server's.
    static constexpr int kModeMask = 0xFF;

private:
    CTagDic* dictionary;
    Logger* logger;
    VMkLocalStreamCache* cache;
};
