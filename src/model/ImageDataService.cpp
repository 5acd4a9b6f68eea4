#include "model/ImageDataService.h"

#include <atomic>

namespace {
std::atomic<ImageDataService*> current{nullptr};
}

void ImageDataService::setInstance(ImageDataService* service)
{
    current.store(service);
}

ImageDataService* ImageDataService::instance()
{
    return current.load();
}
