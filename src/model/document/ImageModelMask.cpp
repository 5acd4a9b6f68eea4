// The averaged DSA mask: the pixel-wise average of the frames the user
// picked as mask frames, for the stack's own frames and for their paired
// plane, one computation per stored pixel type.
//
// Every failure is told once with message 2261 and its cause, and keeps the
// previous mask: an empty list of mask frames, an index without a record
// (2259), a frame that cannot be loaded or holds fewer values than the mask
// (2260). Sums are kept in 64 bits and divided in double precision, so any
// number of frames averages exactly (truncated towards zero).

#include "model/document/ImageModel.h"

#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"
#include "image/IBufferObject.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "server/LocalImageAccess.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ScopedFlag.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

namespace {

std::string maskMessage(int id, int index)
{
    const std::string text = util::getMessage(static_cast<std::uint32_t>(id));
    const std::size_t at = text.find("%d");
    if (at == std::string::npos)
        return text + std::to_string(index);
    return text.substr(0, at) + std::to_string(index) + text.substr(at + 2);
}

void tellMaskFailure(int id, const std::string& cause)
{
    if (IAppContext* context = util::appContext())
        context->showMessage(id, cause);
}

// The image's pixels: the image access when one is registered, else the
// stack's own file loading. False when the image still has none.
bool loadMaskPixels(ImageInfo& image)
{
    if (image.hasPixelImage())
        return true;
    if (ImageDataService* service = ImageDataService::instance())
        service->requestImageData(nullptr, image, image.getImageMode());
    if (image.hasPixelImage())
        return true;
    if (image.getDicomPath().empty() && !image.getAttr(ImageAttr::StoragePath).empty())
        image.setDicomPath(image.getAttr(ImageAttr::StoragePath));
    try {
        getLocalImage(util::appLogger(), ImageModel::dictionary(), nullptr, image, image.getImageMode());
    } catch (const std::exception&) {
        return false;
    }
    return image.hasPixelImage();
}

// The number of stored values of an image's pixels (width x height x
// samples), 0 without pixels.
std::uint64_t storedValueCount(const VMkImage* pixels)
{
    if (!pixels)
        return 0;
    return static_cast<std::uint64_t>(std::max(0, pixels->getWidth())) *
           static_cast<std::uint64_t>(std::max(0, pixels->getHeight())) *
           static_cast<std::uint64_t>(std::max(1, pixels->getSamplesPerPixel()));
}

// Walks the first count stored values of the pixels in order (rows are
// padded to whole words in the buffer); false when the buffer does not hold
// them as elements of T.
template<typename T, typename Visit>
bool forEachStoredValue(VMkImage& pixels, std::uint32_t count, Visit&& visit)
{
    util::IBufferObject* buffer = pixels.getPixelBuffer();
    if (!buffer || buffer->elementSize() != sizeof(T) || storedValueCount(&pixels) < count)
        return false;
    const std::size_t rowValues =
        static_cast<std::size_t>(pixels.getWidth()) * static_cast<std::size_t>(std::max(1, pixels.getSamplesPerPixel()));
    const std::size_t stride = static_cast<std::size_t>(pixels.rowStride());
    if (rowValues == 0 || stride < rowValues)
        return false;
    const std::size_t rows = (static_cast<std::size_t>(count) + rowValues - 1) / rowValues;
    if (rows > 0 && buffer->size() / sizeof(T) < (rows - 1) * stride + (count - (rows - 1) * rowValues))
        return false;
    buffer->lock();
    T* data = static_cast<T*>(buffer->data());
    if (!data) {
        buffer->unlock();
        return false;
    }
    for (std::uint32_t j = 0; j < count; ++j)
        visit(data[j / rowValues * stride + j % rowValues], j);
    buffer->unlock();
    return true;
}

} // namespace

void ImageModel::clampFrameIndices(std::vector<int>& indices, int count)
{
    for (int& index : indices) {
        if (index < 0)
            index = 0;
        else if (index >= count)
            index = count - 1;
    }
}

template<typename T>
bool ImageModel::computeAvgMaskFrame(std::uint32_t pixelCount, bool paired)
{
    class MaskException : public std::exception {
    public:
        explicit MaskException(std::string message) : message_(std::move(message)) {}
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        std::string message_;
    };

    try {
        const std::vector<int>& indices = maskRecords_[paired ? 1 : 0].frames;
        if (indices.empty())
            throw MaskException("no mask frame");
        if (paired && !averageMask_)
            throw MaskException("no mask of the frontal plane");
        const auto recordAt = [this, paired](int index) -> ImageInfo* {
            ImageInfo* record = index >= 0 && index < static_cast<int>(images_.size())
                                    ? images_[static_cast<std::size_t>(index)]
                                    : nullptr;
            return paired && record ? record->getPairedImage() : record;
        };
        std::vector<std::int64_t> sums(pixelCount, 0);
        for (const int index : indices) {
            ImageInfo* record = recordAt(index);
            if (!record)
                throw MaskException(maskMessage(msg::CouldNotAcquireImageInformationFor_2259, index));
            // One temporary copy with pixels at a time.
            auto copy = std::make_unique<ImageInfo>(*record, false, false);
            if (!loadMaskPixels(*copy) ||
                !forEachStoredValue<T>(*copy->getPixelImage(), pixelCount,
                                       [&sums](T value, std::uint32_t j) { sums[j] += value; }))
                throw MaskException(maskMessage(msg::CouldNotAcquireImageInformationFor_2260, index));
        }
        const int first = indices.front();
        auto result = std::make_unique<ImageInfo>(*recordAt(first), false, false);
        if (!loadMaskPixels(*result))
            throw MaskException(maskMessage(msg::CouldNotAcquireImageInformationFor_2260, first));
        const double frames = static_cast<double>(indices.size());
        if (!forEachStoredValue<T>(*result->getPixelImage(), pixelCount, [&sums, frames](T& value, std::uint32_t j) {
                value = static_cast<T>(static_cast<std::int64_t>(std::trunc(static_cast<double>(sums[j]) / frames)));
            }))
            throw MaskException(maskMessage(msg::CouldNotAcquireImageInformationFor_2260, first));
        result->getPixelImage()->dropDerivedBuffers();
        result->getPixelImage()->invalidateRender();
        if (!paired) {
            if (maskImage_ == averageMask_.get())
                maskImage_ = nullptr;
            averageMask_ = std::move(result);
            maskImage_ = averageMask_.get();
        } else {
            averageMask_->setPairedImage(result.release(), true);
        }
        return true;
    } catch (const std::exception& e) {
        tellMaskFailure(msg::FailedToCreateMaskCause_2261, e.what());
        return false;
    }
}

bool ImageModel::makeAvgMaskFrame()
{
    ImageInfo* first = getImageAt(0);
    if (!first) {
        tellMaskFailure(msg::FailedToCreateMaskFrameCause_2254, {});
        return false;
    }
    try {
        loadMaskPixels(*first);
        int bitsAllocated = 0;
        bool isSigned = false;
        if (const SFElementSet* dataSet = first->imageDataSet()) {
            bitsAllocated = dataSet->getUShort(tag::BitsAllocated);
            isSigned = dataSet->getUShort(tag::PixelRepresentation) != 0;
        } else if (const VMkImage* pixels = first->getPixelImage()) {
            bitsAllocated = pixels->getBitsAllocated();
            isSigned = pixels->getIsSigned();
        } else {
            tellMaskFailure(msg::FailedToCreateMaskFrameCause_2255, {});
            return false;
        }
        const std::uint64_t count = storedValueCount(first->getPixelImage());
        ImageInfo* pairedImage = first->getPairedImage();
        const std::uint64_t pairedCount =
            pairedImage && loadMaskPixels(*pairedImage) ? storedValueCount(pairedImage->getPixelImage()) : 0;
        if (count == 0 || count > UINT32_MAX || (pairedImage && (pairedCount == 0 || pairedCount > UINT32_MAX))) {
            tellMaskFailure(msg::FailedToCreateMaskFrameCause_2257, {});
            return false;
        }
        const auto run = [&](auto tag) {
            using T = decltype(tag);
            if (!computeAvgMaskFrame<T>(static_cast<std::uint32_t>(count), false))
                return false;
            return !pairedImage || computeAvgMaskFrame<T>(static_cast<std::uint32_t>(pairedCount), true);
        };
        if (bitsAllocated > 8)
            return isSigned ? run(std::int16_t{}) : run(std::uint16_t{});
        return run(std::uint8_t{});
    } catch (const std::exception& e) {
        // One error box at a time: while another holds the busy flag this
        // failure is not shown.
        ScopedFlag busy;
        if (busy.tryAcquire())
            tellMaskFailure(msg::FailedToCreateMaskFrameCause_2256, e.what());
    } catch (...) {
        if (Logger* log = util::appLogger())
            log->write(Logger::kError, util::getMessage(msg::ImageModelMakeAvgMaskFrameFailedToCreateMask_2258));
    }
    return false;
}
