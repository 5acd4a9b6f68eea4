// Inversion, image filters, hiding below the background, colour LUTs, the
// opacity curve, colour maps and the rendering modes of a stack, each
// through the apply rule. The stack and every image it handed an opacity
// curve or a colour map to share it.

#include "model/document/ImageModel.h"

#include "image/ColorMapData.h"
#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "ui/base/ModelEvents.h"

void ImageModel::setInvert(bool value, const DisplayScope& scope, bool toggle)
{
    DisplayChange change;
    change.scope = scope;
    change.event = event::WindowChanged;
    change.holdThreads = true;
    change.focusClientStep = [value](VideoClient& client) { return client.reverseColor(value); };
    if (dsa_ && !findActiveVideoClient(nullptr)) {
        // A DSA subtraction is inverted as a whole, whatever the value.
        BGImageThreadLocker locker(document_);
        dsa_->inverted = !dsa_->inverted;
        invalidateImages(getFocusImage());
        notify(event::WindowChanged, 0);
        notifyLinked(event::ImagesChanged);
        return;
    }
    applyDisplayChange(change, [value, toggle](ImageInfo& image, VideoClient*) {
        return image.setInvert(toggle ? !image.getInvert() : value);
    });
}

void ImageModel::setFilter(int type, const DisplayScope& scope)
{
    DisplayChange change;
    change.scope = scope;
    change.event = event::FilterChanged;
    change.holdThreads = true;
    // The client of the profile filter's image, else of the focus image.
    if (VideoClient* client = findActiveVideoClient(scope.profileImage)) {
        BGImageThreadLocker locker(document_);
        client->setFilterType(type);
        notify(event::FilterChanged, 0);
        return;
    }
    applyDisplayChange(change, [type](ImageInfo& image, VideoClient*) { return image.setFilter(type); });
}

void ImageModel::setHideBelowBackground(bool on)
{
    DisplayChange change;
    change.event = event::WindowChanged;
    change.holdThreads = true;
    applyDisplayChange(change, [on](ImageInfo& image, VideoClient*) {
        double value = 0;
        image.getBackground(value);
        return image.setBackground(on, value);
    });
}

void ImageModel::setColorLut(LUTData* lut)
{
    DisplayChange change;
    change.event = event::ColorLutChanged;
    change.holdThreads = true;
    // Choosing a LUT turns inversion off.
    applyDisplayChange(change, [lut](ImageInfo& image, VideoClient*) {
        const bool changed = image.setColorLut(lut);
        return image.setInvert(false) || changed;
    });
}

void ImageModel::setOpacity(std::shared_ptr<OpacityData> curve, const DisplayScope& scope)
{
    DisplayChange change;
    change.scope = scope;
    change.event = event::WindowChanged;
    change.holdThreads = true;
    // The images keep the previous curve alive as long as they use it.
    opacity_ = curve;
    applyDisplayChange(change, [this, &curve](ImageInfo& image, VideoClient*) { return applyOpacity(curve, &image); });
}

bool ImageModel::applyOpacity(const std::shared_ptr<OpacityData>& curve, ImageInfo* image)
{
    if (!image)
        image = getFocusImage();
    if (!image)
        return false;
    // The movie-server client reports no LUT in this edition: the image path
    // is taken.
    return image->setOpacity(curve);
}

void ImageModel::setStackColorMap(const ColorMapData* map)
{
    std::shared_ptr<ColorMapData> copy(map ? map->clone() : nullptr);
    DisplayChange change;
    change.event = event::WindowChanged;
    change.holdThreads = true;
    colorMap_ = copy;
    applyDisplayChange(change, [&copy](ImageInfo& image, VideoClient*) { return image.setColorMap(copy); });
}

void ImageModel::setColorMap(const ColorMapData* map, ImageInfo* image, bool force)
{
    if (map && map->size() > 0) {
        if (!previewColorMap_)
            previewColorMap_ = std::make_shared<ColorMapData>();
        const bool changed = force || !map->equals(previewColorMap_.get());
        if (previewColorMap_->setSize(map->size()))
            for (int i = 0; i < map->size(); ++i)
                *previewColorMap_->getEntry(i) = *map->getEntry(i);
        VMkImage* pixels = image ? image->getPixelImage() : nullptr;
        if (!pixels)
            return;
        if (pixels->getColorMap() != previewColorMap_.get()) {
            BGImageThreadLocker locker(document_);
            image->showColorMapPreview(previewColorMap_);
        }
        if (!changed && pixels->getColorMap() && pixels->getColorMap()->equals(previewColorMap_.get()))
            return;
        if (previewColorMap_->size() == 0) {
            BGImageThreadLocker locker(document_);
            image->showColorMapPreview(nullptr);
        }
        pixels->invalidateRender();
        return;
    }
    if (previewColorMap_)
        previewColorMap_->setSize(0);
    if (image && image->getPixelImage() && image->getPixelImage()->getColorMap() != image->getColorMap()) {
        BGImageThreadLocker locker(document_);
        image->showColorMapPreview(nullptr);
    }
}

bool ImageModel::setInterpolationMode(bool on)
{
    if (interpolationMode_ == on)
        return false;
    BGImageThreadLocker locker(document_);
    interpolationMode_ = on;
    for (ImageInfo* image : getImageList())
        if (image) {
            image->setSmoothOverride(on);
            image->markDisplayChanged();
        }
    for (ImageInfo* image : images_)
        if (image && image->getPixelImage())
            image->getPixelImage()->invalidateRender();
    notify(event::RedrawVisible, 0);
    return true;
}

bool ImageModel::setCacheMode(bool on)
{
    if (cacheMode_ == on)
        return false;
    BGImageThreadLocker locker(document_);
    cacheMode_ = on;
    notify(event::RedrawVisible, 0);
    return true;
}

void ImageModel::setImageMode(int mode)
{
    if (images_.empty())
        return;
    BGImageThreadLocker locker(document_);
    dropReconstruction();
    viewMode_.store(0);
    availability_ = 0;
    for (ImageInfo* image : images_)
        if (image)
            image->setImageMode(mode);
    notify(event::RedrawVisible, 0);
    notify(event::WindowChanged, 0);
}

bool ImageModel::isInverted() const
{
    if (findActiveVideoClient(nullptr))
        return false;
    if (dsa_)
        return dsa_->inverted;
    const ImageInfo* focus = getFocusImage();
    return focus && focus->getInvert();
}
