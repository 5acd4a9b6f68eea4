#include "model/document/ImageModel.h"

#include "model/ImageInfoLocker.h"
#include "platform/WindowRegistry.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

ImageModel::~ImageModel() = default;

ImageInfo* ImageModel::getImageAt(int index) const
{
    if (index < 0 || index >= getImageCount())
        return nullptr;
    return images_[static_cast<std::size_t>(index)];
}

ImageInfo* ImageModel::fetchImage(int index, std::string& /*work1*/, std::string& /*work2*/,
                                  FusionParameter* /*fusion1*/, FusionParameter* /*fusion2*/, bool load, bool notify)
{
    ImageInfo* image = getImageAt(index);
    if (!image) {
        if (Logger* logger = util::appLogger())
            logger->writeLine(Logger::kError,
                              util::getMessage(msg::ImageModelLoadImageFailedToLoadImage_2234).c_str());
        return nullptr;
    }
    if (load) {
        // The pixels come with the image loading of the stack; what every
        // load shares is the record's lock.
        ImageInfoLocker locker(image);
        locker.lock(true);
    }
    if (notify && windowId_)
        WindowRegistry::post(windowId_, kImageLoadedMessage, 0, index);
    return image;
}
