#include "server/ServerImageDataService.h"

#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "server/ImageAccess.h"
#include "server/ImageDataRequests.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/VMkReadException.h"

ServerImageDataService::ServerImageDataService(CTagDic* dictionary, Logger* logger, VMkLocalStreamCache* cache)
    : dictionary(dictionary), logger(logger), cache(cache)
{
}

bool ServerImageDataService::requestImageData(void*, ImageInfo& image, int mode)
{
    try {
        ::requestImageData(logger, dictionary, cache, image, mode & kModeMask, true, false, false, -1);
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kError, std::string("requestImageData: ") + e.what());
        return false;
    }
    return image.hasImage();
}

boost::intrusive_ptr<SFDicomFile> ServerImageDataService::fetchImageFile(void*, void*, ImageInfo& image, int kind)
{
    try {
        return ::fetchImageFile(logger, dictionary, image, kind);
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kWarning, e.what());
        return nullptr;
    }
}

bool ServerImageDataService::getDicomFile(CTagDic* dictionary_, ImageInfo& image)
{
    try {
        return ::getDicomFile(logger, dictionary_ ? dictionary_ : dictionary, image) && image.getDicomFile();
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kWarning, e.what());
        return false;
    }
}

void ServerImageDataService::saveImageFile(void*, ImageInfo& image, int kind, const std::filesystem::path& destination)
{
    try {
        ::saveImageFile(logger, image, kind, destination.string());
    } catch (const TAppException& e) {
        throw VMkReadException(e.getMessage());
    }
}
