// The oblique view's anchor and plane placement, the point maps between the
// reconstructed and the source images, the companion images, a few focus
// queries, the computed images of an analysis result, the loading of one
// image's pixels and the panes' decoration hook.

#include "model/document/ImageModel.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/CompartmentResult.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kObliqueScaleEpsilon = 2.220446049250313e-16;
constexpr int kObliqueMode = 6;
constexpr int kAxialMode = 1;

} // namespace

void ImageModel::getPlaneCoordinates(double& u, double& v) const
{
    obliquePlane_.toPlaneCoords(obliqueCentre_, u, v);
}

bool ImageModel::updateObliqueAnchor()
{
    clearObliqueAnchor();
    ImageInfo* focus = getFocusImage();
    if (viewMode_.load() != kObliqueMode || !volume_ || !focus)
        return false;
    const double s = focus->getDisplayScale(0);
    if (!(std::abs(s) >= kObliqueScaleEpsilon) || !std::isfinite(s))
        return false;
    if (fusionChild_ && fusionChild_ != this && fusionChild_->getViewMode() == kObliqueMode)
        fusionChild_->updateObliqueAnchor();
    double u = 0, v = 0;
    getPlaneCoordinates(u, v);
    const double w = focus->hasPixelImage() ? focus->getWidth() : 0;
    const double h = focus->hasPixelImage() ? focus->getHeight() : 0;
    const double p = (u - w / 2) * s;
    const double q = (v - h / 2) * s;
    const double r = focus->getRotation() / 180.0 * std::numbers::pi;
    double panX = 0, panY = 0;
    focus->getPanOffset(s, panX, panY);
    setObliqueAnchor({panX, panY, std::cos(r) * p - std::sin(r) * q, std::sin(r) * p + std::cos(r) * q, s});
    return true;
}

void ImageModel::applyAndDropObliqueAnchor()
{
    anchorObliqueView();
    clearObliqueAnchor();
}

bool ImageModel::centreObliquePlane()
{
    if (!volume_)
        return false;
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (volume_->getPlaneBounds(obliquePlane_, u0, v0, u1, v1))
        obliquePlane_.setOrigin(obliquePlane_.pointAt(u0, v0));
    return true;
}

bool ImageModel::clearObliqueFusionOffset()
{
    ImageModel* child = fusionChild_;
    if (viewMode_.load() != kObliqueMode || !child || child == this || !volume_ || !child->getVolume())
        return false;
    // The stack's centre moves by the offset, the child's back by it, both
    // through patient coordinates of their own volumes.
    dPoint patient, voxel;
    if (volume_->voxelToPatient(obliqueCentre_, patient)) {
        if (volume_->patientToVoxel(patient.minus(fusionPlaneOffset_.negated()), voxel)) {
            obliqueCentre_ = voxel;
            obliquePlane_.setOrigin(voxel);
        }
    }
    VoxelData* childVolume = child->getVolume();
    if (childVolume->voxelToPatient(child->getObliqueCentre(), patient))
        if (childVolume->patientToVoxel(patient.minus(fusionPlaneOffset_), voxel))
            child->setObliqueCentre(voxel);
    fusionPlaneOffset_ = dPoint();
    // Every view shows the planes again.
    for (ImageInfo* image : getImageList())
        if (image)
            image->markDisplayChanged();
    notify(event::ImagesChanged, 0);
    child->notify(event::ImagesChanged, 0);
    return true;
}

dPain ImageModel::makeInitialPlane(int kind)
{
    const double sx = volume_ ? volume_->getSizeX() : 0;
    const double sy = volume_ ? volume_->getSizeY() : 0;
    const double sz = volume_ ? volume_->getSizeZ() : 0;
    const double half = std::max({sx, sy, sz}) / 2;
    const dPoint x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    dPain plane;
    if (kind == 2)
        plane.set(dPoint(0, sy / 2 - half, sz / 2 - half), y, z, x);
    else if (kind == 3)
        plane.set(dPoint(sx / 2 - half, 0, sz / 2 - half), x, z, y);
    else
        plane.set(dPoint(sx / 2 - half, sy / 2 - half, 0), x, y, z);
    obliqueStartPoint_ = plane.origin;
    return plane;
}

bool ImageModel::mapReconPointToSource(double& x, double& y, int& index) const
{
    const int mode = viewMode_.load();
    if (mode == 0)
        return true;
    if (mode != kAxialMode || !volume_ || index < 0 || index >= static_cast<int>(reconImages_.size()))
        return false;
    double sx = x, sy = y;
    int source = -1;
    if (!volume_->mapToSource(reconImages_[static_cast<std::size_t>(index)], sx, sy, source) || source < 0 ||
        source >= static_cast<int>(images_.size()))
        return false;
    x = sx, y = sy, index = source;
    return true;
}

bool ImageModel::mapSourcePointToRecon(double& x, double& y, int& index) const
{
    (void)x, (void)y;
    const int mode = viewMode_.load();
    if (mode == 0)
        return true;
    if (mode != kAxialMode || !volume_ || reconImages_.size() < 2 || index < 0 ||
        index >= static_cast<int>(images_.size()))
        return false;
    const double position = volume_->getSliceOffset(images_[static_cast<std::size_t>(index)]);
    int best = 0;
    double bestDistance = std::abs(volume_->getSliceOffset(reconImages_[0]) - position);
    for (std::size_t i = 1; i < reconImages_.size(); ++i) {
        const double d = std::abs(volume_->getSliceOffset(reconImages_[i]) - position);
        if (d > bestDistance)
            break;  // farther than its predecessor: the nearest lies behind
        best = static_cast<int>(i), bestDistance = d;
    }
    index = best;
    return true;
}

namespace {

ImageInfo* companionOf(const std::vector<ImageInfo*>& images, const std::vector<ImageInfo*>& companions,
                       const ImageInfo* image)
{
    if (!image)
        return nullptr;
    // The records hold their attributes by value: the image whose stored
    // attributes are the given image's own is the image itself.
    const auto it = std::find(images.begin(), images.end(), image);
    if (it == images.end())
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(it - images.begin());
    return index < companions.size() ? companions[index] : nullptr;
}

} // namespace

ImageInfo* ImageModel::findCompanionImageA(const ImageInfo* image) const
{
    return companionOf(images_, companionA_, image);
}

ImageInfo* ImageModel::findCompanionImageB(const ImageInfo* image) const
{
    return companionOf(images_, companionB_, image);
}

ImageInfo* ImageModel::findRecordImageOfFocus(bool firstOfStackList) const
{
    const ImageInfo* focus = getFocusImageEx(firstOfStackList);
    if (!focus || !ready_.load())
        return nullptr;
    const std::string& seriesUid = focus->getAttr(ImageAttr::SeriesInstanceUid);
    for (const auto& record : seriesList_) {
        if (!record)
            continue;
        const int index = record->findSeriesIndex(seriesUid, {});
        if (index < 0)
            continue;
        if (const SeriesInfo* series = record->getSeries(index))
            if (ImageInfo* found = series->findImage(focus->getAttr(ImageAttr::SopInstanceUid),
                                                     focus->getAttr(ImageAttr::PositionNo)))
                return found;
    }
    return nullptr;
}

bool ImageModel::hasFocusPerfusionRoi() const
{
    ImageInfo* focus = getFocusImage();
    PerfusionAnalysisROItation* rois = focus ? focus->getPerfusionROI(false) : nullptr;
    return rois && rois->getCount() > 0;
}

bool ImageModel::applyComputedImage(ImageInfo& image, CompartmentResult* result, int kind)
{
    if (!result || !result->hasComputingModule())
        return false;
    return result->computeImage(image, kind);
}

bool ImageModel::refreshPressImage(ImageInfo& image, bool background, bool tellLoaded)
{
    if (!image.hasPixelImage()) {
        if (compartmentResult_) {
            applyComputedImage(image, compartmentResult_.get(), 0);
        } else {
            std::string error;
            if (!loadPixelsOfMode(image, background, error))
                image.setImageError(true, error);
        }
    }
    const bool loaded = image.hasPixelImage();
    if (loaded && tellLoaded)
        notify(event::ReconstructionDropped, 0);  // 124: the panes draw the image again
    return loaded;
}

int ImageModel::decorationHook(int code, QPainter* painter, const RECT& tile, ImageInfo* image, int flags)
{
    if (code != kDecorationHookCode)
        return 0;
    drawTileDecorations(painter, tile, image, nullptr, flags);
    return 1;
}
