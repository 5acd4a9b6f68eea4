// Moving the image position of a stack: the drag of the image-position
// tool (in the oblique view with a fusion child, the child's plane offset),
// the fixed steps of the pan commands, a pan by a physical distance taken
// from another stack, and the stack's shift of a patient point.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kPositionObliqueMode = 6;
constexpr double kPanEpsilon = 2.220446049250313e-16;

bool isZeroPanState(const ImageInfo::PanState& s)
{
    const std::array<double, 6> values{s.panX, s.panY, s.panScale, s.spacingX, s.a, s.b};
    return std::all_of(values.begin(), values.end(), [](double v) { return std::abs(v) < kPanEpsilon; });
}

// Half away from zero.
double roundPanStep(double value)
{
    return std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
}

// (dx, dy) turned by minus the image's rotation, unless its rotation mode
// keeps deltas as they are.
void turnByImage(const ImageInfo& image, double& dx, double& dy)
{
    if (image.getPanRotationMode() == 1 || image.getRotation() == 0)
        return;
    const double r = -image.getRotation() / 180.0 * std::numbers::pi;
    const double x = dx * std::cos(r) - dy * std::sin(r);
    const double y = dx * std::sin(r) + dy * std::cos(r);
    dx = x, dy = y;
}

} // namespace

void ImageModel::copyPanState()
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return;
    panState_ = focus->getPanState(0, 0);
    const bool copy = !isZeroPanState(panState_);
    for (ImageInfo* image : getImageList()) {
        if (!image)
            continue;
        if (copy && image != focus)
            image->setPanOffset(panState_.panX, panState_.panY, panState_.panScale, false);
        image->markDisplayChanged();
    }
}

int ImageModel::dragPan(int dx, int dy, bool copyToAll, bool obliqueFusion, bool toLinked)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return 0;
    const auto panFrom = [](ImageInfo& image, const PanReference& reference, double u, double v) {
        image.setPanOffset(u + reference.x, v + reference.y, reference.scale, false);
    };
    double u = dx, v = dy;
    turnByImage(*focus, u, v);
    panFrom(*focus, panReference_, u, v);
    if (viewMode_.load() == kPositionObliqueMode && obliqueFusion && moveFusionPlaneOffset(dx, dy, copyToAll))
        return 1;
    focus->markDisplayChanged();
    if (maskImage_) {
        double x = 0, y = 0, scale = 0;
        focus->getStoredPan(x, y, scale);
        maskImage_->setPanOffset(x, y, scale, false);
    }
    if (copyToAll)
        copyPanState();
    ImageModel* child = fusionChild_;
    if (!obliqueFusion && child && child != this)
        if (ImageInfo* childFocus = child->getFocusImage()) {
            double cu = dx, cv = dy;
            turnByImage(*childFocus, cu, cv);
            panFrom(*childFocus, child->panReference_, cu, cv);
            if (copyToAll)
                child->copyPanState();
            child->notify(event::RedrawVisible, 0);
        }
    if (toLinked)
        for (ImageModel* model : linked_) {
            if (!model || model == this)
                continue;
            if (obliqueFusion) {
                model->notify(event::ImagesChanged, 0);
                continue;
            }
            ImageInfo* linkedFocus = model->getFocusImage();
            if (!linkedFocus)
                continue;
            panFrom(*linkedFocus, model->panReference_, dx, dy);
            if (copyToAll)
                model->copyPanState();
            model->notify(event::RedrawVisible, 0);
        }
    if (copyToAll && holdingBackground_)
        holdBackgroundLoading(false);
    notify(event::RedrawVisible, 0);
    return 1;
}

bool ImageModel::moveFusionPlaneOffset(double dx, double dy, bool apply)
{
    ImageInfo* focus = getFocusImage();
    ImageModel* child = fusionChild_;
    if (!focus || !child || child == this || !volume_)
        return false;
    if (savedDragPlane_.isZero()) {
        savedDragPlane_ = obliquePlane_;
        savedDragCentre_ = obliqueCentre_;
        savedDragOffset_ = fusionPlaneOffset_;
    }
    const double s = focus->getDisplayScale(0);
    if (!(std::abs(s) >= kPanEpsilon))
        return false;
    const dPoint p1 = savedDragPlane_.pointAt(dx / s, dy / s);
    dPoint patient1, patient0;
    if (volume_->voxelToPatient(p1, patient1) && volume_->voxelToPatient(savedDragCentre_, patient0)) {
        const dPoint d = patient1.minus(patient0);
        fusionPlaneOffset_ = dPoint(savedDragOffset_.x + d.x, savedDragOffset_.y + d.y, savedDragOffset_.z + d.z);
    }
    holdBackgroundLoading(true);
    focus->releaseImage(false);
    if (apply) {
        syncObliquePlaneOf(child, true);
        savedDragPlane_.clear();
    }
    notify(event::RedrawVisible, 0);
    holdBackgroundLoading(false);
    return true;
}

void ImageModel::shiftFocusPan(int dx, int dy)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return;
    focus->movePan(dx, dy, true);
    focus->markDisplayChanged();
    copyPanState();
    notify(event::RedrawVisible, 0);
    notifyLinked(event::ImagesChanged);
}

void ImageModel::shiftPanByDistance(double dx, double factor, double dy)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return;
    const double s = focus->getDisplayScale(0);
    double sx = focus->getPixelSpacingX(true), sy = focus->getPixelSpacingY(true);
    if (sx == 0 || sy == 0)
        sx = sy = 1;
    const double px = roundPanStep(s * dx * factor / sx), py = roundPanStep(s * dy * factor / sy);
    const auto limit = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    focus->movePan(limit(px), limit(py), true);
    focus->markDisplayChanged();
    if (maskImage_) {
        double x = 0, y = 0, scale = 0;
        focus->getStoredPan(x, y, scale);
        maskImage_->setPanOffset(x, y, scale, false);
    }
    copyPanState();
    notify(event::RedrawVisible, 0);
    notifyLinked(event::ImagesChanged);
}

void ImageModel::applyPositionShift(double& x, double& y, double& z) const
{
    const SyncOffsets& b = baseOffsets_;
    x = b.x + x + positionShift_.x;
    y = b.y + y + positionShift_.y;
    z = b.z + z + positionShift_.z;
    if (b.invertX)
        x = -x;
    if (b.invertY)
        y = -y;
    if (b.invertZ)
        z = -z;
}
