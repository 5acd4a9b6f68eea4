// Requests that wait until a record's image is loaded: the window in percent
// of the value range, kept by the record's deferred tasks and run by the
// loading thread once the pixels are there.

#include "model/ImageInfoLocker.h"
#include "model/ImageInfoModels.h"

ImageInfo::AsyncTasks::AsyncTasks(ImageInfo* image) : owner(image) {}

ImageInfo::AsyncTasks::~AsyncTasks() = default;

bool ImageInfo::AsyncTasks::setWindowByPercent(double lowPercent, double highPercent, bool linked)
{
    ImageInfoLocker locker(owner);
    locker.lock(true);
    if (owner->hasPixelImage() || (owner->storedWidth > 0 && owner->storedHeight > 0)) {
        clearPending();
        return owner->setWindowByRangePercent(lowPercent, highPercent, !linked);
    }
    request = std::make_unique<PercentRequest>(PercentRequest{lowPercent, highPercent, linked});
    pendingFlags |= kPercentWindow;
    return true;
}

void ImageInfo::AsyncTasks::runPending()
{
    ImageInfoLocker locker(owner);
    locker.lock(true);
    if (!(pendingFlags & kPercentWindow) || !request)
        return;
    const PercentRequest kept = *request;
    clearPending();
    owner->setWindowByRangePercent(kept.low, kept.high, !kept.linked);
}

bool ImageInfo::AsyncTasks::hasPending() const
{
    ImageInfoLocker locker(owner);
    locker.lock(true);
    return (pendingFlags & kPercentWindow) != 0;
}

void ImageInfo::AsyncTasks::clearPending()
{
    pendingFlags = 0;
    request.reset();
}
