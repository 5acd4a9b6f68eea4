// The fusion child's image of an image, the measuring context of fused
// images, and the volume-of-interest spheres the stack keeps for its
// images: their sections with each slice, their texts and the measuring of
// the images inside them.

#include "model/document/ImageModel.h"

#include "annotation/MeasureVOI.h"
#include "model/FusionParameter.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/MeasureFusionImageContext.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowRegistry.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"

#include <string>

namespace {

constexpr int kFusionObliqueMode = 6;

// Writes a stack's view mode back when the scope ends, also by an
// exception.
class ViewModeHolder {
public:
    ViewModeHolder(ImageModel* model, int mode) : model_(model), saved_(model ? model->getViewMode() : 0)
    {
        if (model_)
            model_->setViewModeValue(mode);
    }
    ~ViewModeHolder()
    {
        if (model_)
            model_->setViewModeValue(saved_);
    }
    ViewModeHolder(const ViewModeHolder&) = delete;
    ViewModeHolder& operator=(const ViewModeHolder&) = delete;

private:
    ImageModel* model_;
    int saved_;
};

bool sphereHasPlane(const ImageInfo& image)
{
    return image.hasImagePosition() && image.hasImageOrientation();
}

} // namespace

void ImageModel::setFusionParameter(std::unique_ptr<FusionParameter> parameter)
{
    fusionParameter_ = std::move(parameter);
}

ImageInfo* ImageModel::getFusionImage(ImageInfo* image)
{
    ImageModel* child = fusionChild_;
    if (!child)
        return nullptr;
    int index = child->getFocusIndex();
    if (image && viewMode_.load() != kFusionObliqueMode) {
        const int corresponding = child->findCorrespondingIndex(this, image);
        if (corresponding >= 0)
            index = corresponding;
    }
    ImageInfo* fused = child->getImageAt(index);
    if (!fused || fused->hasPixelImage())
        return fused;
    std::string work1, work2;
    return child->fetchImage(index, work1, work2, nullptr, nullptr, true, false);
}

bool ImageModel::getMeasureFusionImageContext(ImageInfo* image, MeasureFusionImageContext* context, int /*index*/)
{
    // Measured in the images' own planes: no view mode for the call.
    ViewModeHolder own(this, 0);
    ViewModeHolder child(fusionChild_, 0);
    return fillFusionMeasureContext(image, context);
}

bool ImageModel::fillFusionMeasureContext(ImageInfo* image, MeasureFusionImageContext* context)
{
    const FusionParameter* parameter = getFusionParameter();
    if (!parameter || !context)
        return false;
    ImageInfo* fused = getFusionImage(image);
    if (!fused || !image)
        return false;
    return context->fill(*image, *fused, *parameter);
}

bool ImageModel::getSphereSection(int key, ImageInfo* image, RECT& outerRect, RECT& innerRect, double& distance,
                                  bool& inViewMode, const dPoint& centre, const RECT& sourceRect, double scale)
{
    inViewMode = viewMode_.load() != 0;
    distance = 0;
    if (!image || !sphereHasPlane(*image))
        return false;
    const double spacing = image->getPixelSpacingX(true);
    // A zero scale or spacing would give an endless sphere.
    if (!(scale > 0) || !(spacing > 0))
        return false;
    SphereRecord& record = sphereRecords_[key];
    if (!record.image)
        record.image = image;
    record.rect = sourceRect;
    record.scale = scale;
    record.centre = centre;
    QXImageDoc::Sphere sphere;
    sphere.centre = centre;
    sphere.radius = sourceRect.width() / scale / 2 * spacing;
    int cx = 0, cy = 0;
    return QXImageDoc::sphereSection(sphere, image, scale, outerRect, innerRect, distance, cx, cy);
}

void ImageModel::setSphereText(int key, MeasureVOI* measurement)
{
    const auto it = sphereRecords_.find(key);
    if (it == sphereRecords_.end() || !measurement)
        return;
    if (const ImageInfo* focus = getFocusImage())
        measurement->setModality(focus->getAttr(ImageAttr::Modality));
    it->second.text = measurement->getDisplayText();
}

const ImageModel::SphereRecord* ImageModel::findSphere(int key) const
{
    const auto it = sphereRecords_.find(key);
    return it == sphereRecords_.end() ? nullptr : &it->second;
}

bool ImageModel::measureSphereVolume(int key, ImageInfo* image, const RECT& rect, double scale, int peakKind,
                                     MeasureVOI* measurement)
{
    const auto it = sphereRecords_.find(key);
    if (it == sphereRecords_.end() || !image || !measurement)
        return false;
    const double spacingX = image->getPixelSpacingX(true);
    const double spacingY = image->getPixelSpacingY(true);
    if (!(scale > 0) || !(spacingX > 0))
        return false;
    dPoint centre = it->second.centre;
    const std::vector<ImageInfo*>* list = &images_;
    if (sphereHasPlane(*image)) {
        if (!image->hasPixelImage()) {
            ImageInfoLocker locker(image);
            std::string error;
            if (locker.lock(true) && !image->hasPixelImage())
                loadPixelsOfMode(*image, false, error);
        }
        if (fusionChild_)
            list = &fusionChild_->images_;
        if (viewMode_.load() == kFusionObliqueMode) {
            centre = centre.minus(fusionPlaneOffset_.negated());
        } else {
            // The plane point under the rectangle's centre.
            const double u = (rect.left + rect.right) / 2.0 / scale * spacingX;
            const double v = (rect.top + rect.bottom) / 2.0 / scale * (spacingY > 0 ? spacingY : spacingX);
            const dPoint row = image->getRowDirection();
            const dPoint column = image->getColumnDirection();
            const dPoint origin = image->getImagePosition(false);
            centre = dPoint(origin.x + u * row.x + v * column.x, origin.y + u * row.y + v * column.y,
                            origin.z + u * row.z + v * column.z);
        }
    }
    const double radius = rect.width() / scale / 2 * spacingX;
    measurement->refresh(dictionary(), util::appLogger());
    return measurement->measure(*list, centre, radius, peakKind);
}

void ImageModel::postVolumeChanged(int value)
{
    if (!windowId_)
        return;
    WindowRegistry::post(windowId_, kVolumeChangedMessage, value, 0);
    // The stack is named by its number: a message still queued when the
    // stack goes names no stack at all.
    WindowRegistry::post(windowId_, kModelChangedMessage, stackId_, event::ReconstructionDropped);
}
