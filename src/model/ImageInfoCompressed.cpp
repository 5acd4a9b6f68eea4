// The record's side of compressed images (JPEG-family files and server
// replies decoded outside the DICOM object).
#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"

void ImageInfo::updateFromCompressedImage()
{
    if (!pixelImage)
        return;
    if (!primaryParam || !primaryParam->hasDefaultWindow) {
        const int bits = pixelImage->storedFormat().bitsStored;
        const double range = bits > 0 && bits <= 16 ? double(1 << bits) : 256.0;
        windowWidth = initialWindowWidth = range;
        windowCenter = initialWindowCenter = range / 2;
    } else {
        windowWidth = initialWindowWidth = primaryParam->defaultWindowWidth;
        windowCenter = initialWindowCenter = primaryParam->defaultWindowCenter;
    }
    if (replyOpacity)
        pixelImage->setOpacityCurve(replyOpacity.get());
    applyDisplaySettings();
}

void ImageInfo::setReplyOpacity(std::unique_ptr<OpacityData> data)
{
    if (pixelImage)
        pixelImage->setOpacityCurve(data.get());
    replyOpacity = std::move(data);
}
