// Stepping the oblique plane: paging in the oblique view moves the plane
// along its normal through the volume, and the other oblique stacks the
// user works on take its orientation and move with it.
#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/document/QXImageDoc.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/dPain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kObliqueStepMode = 6;

// Raises the stack's mute count for a batch of changes.
class MuteScope {
public:
    explicit MuteScope(Subject& subject) : subject_(subject) { ++subject_.muteCount; }
    ~MuteScope() { --subject_.muteCount; }
    MuteScope(const MuteScope&) = delete;
    MuteScope& operator=(const MuteScope&) = delete;

private:
    Subject& subject_;
};

// The plane through point with the plane's own axes: the origin moves
// along the normal only (for orthonormal axes).
void passThrough(dPain& plane, const dPoint& point)
{
    double s = 0, t = 0;
    plane.toPlaneCoords(point, s, t);
    plane.setOrigin(dPoint(point.x - s * plane.u.x - t * plane.v.x, point.y - s * plane.u.y - t * plane.v.y,
                           point.z - s * plane.u.z - t * plane.v.z));
}

} // namespace

int ImageModel::moveObliquePlane(int steps, double distance, bool redrawAll, bool followFusion, bool noClamp)
{
    ImageInfo* focus = getFocusImage();
    if (!focus || !volume_ || !(volume_->getVoxelSpacing() > 0))
        return 0;
    {
        MuteScope mute(*this);
        const double t = steps * distance / volume_->getVoxelSpacing();
        const dPoint& n = obliquePlane_.n;
        dPoint centre(obliqueCentre_.x + t * n.x, obliqueCentre_.y + t * n.y, obliqueCentre_.z + t * n.z);
        if (!noClamp) {
            // A size of 0 is not known yet: that axis is not limited.
            const auto limit = [](double value, double size) {
                return size > 0 ? std::clamp(value, 0.0, size) : value;
            };
            centre = dPoint(limit(centre.x, volume_->getSizeX()), limit(centre.y, volume_->getSizeY()),
                            limit(centre.z, volume_->getSizeZ()));
        }
        obliqueCentre_ = centre;
        obliquePlane_.setOrigin(obliqueCentre_);
        centreObliquePlane();
        obliqueSlicePosition_ = volume_->getSliceOffset(focus);
        givePlaneToImages(obliquePlane_);
        if (hasObliqueAnchor_)
            anchorObliqueView();
        clearObliqueAnchor();
        ImageModel* child = fusionChild_;
        if (followFusion && child && child != this && child->viewMode_.load() == kObliqueStepMode) {
            copyObliquePlaneTo(child, false);
            child->moveObliquePlane(steps, distance, redrawAll, false, noClamp);
        }
        holdBackgroundLoading(true);
        focus->releaseImage(false);
    }
    finishPlaneMove(redrawAll);
    return 1;
}

void ImageModel::finishPlaneMove(bool redrawAll)
{
    if (redrawAll) {
        for (ImageInfo* image : images_)
            if (image)
                image->markDisplayChanged();
        notify(event::ReconstructionChanged, 0);
    } else {
        // The panes fetch the focus image again, with their own buffers.
        notify(event::RedrawVisible, 0);
    }
    holdBackgroundLoading(false);
}

int ImageModel::stepObliquePlane(int steps)
{
    return moveObliquePlane(steps, recon_.distance, false, true, false);
}

void ImageModel::copyObliquePlaneTo(ImageModel* other, bool notifyOther)
{
    ImageInfo* focus = other ? other->getFocusImage() : nullptr;
    if (!other || !other->volume_ || !focus)
        return;
    dPain& plane = other->obliquePlane_;
    plane.setU(obliquePlane_.u);
    plane.setV(obliquePlane_.v);
    plane.setNormal(obliquePlane_.n);
    passThrough(plane, other->obliqueCentre_);
    other->centreObliquePlane();
    other->obliqueSlicePosition_ = other->volume_->getSliceOffset(focus);
    other->givePlaneToImages(plane);
    if (notifyOther && other != this) {
        other->holdBackgroundLoading(true);
        focus->releaseImage(false);
        other->notify(event::ReconstructionChanged, 0);
        other->holdBackgroundLoading(false);
    }
}

int ImageModel::switchObliqueSection(int kind)
{
    resetObliquePlane(kind, true);
    // The origin is the foot of the centre's plane coordinates: the centre
    // itself stays where it is.
    passThrough(obliquePlane_, obliqueCentre_);
    if (ImageInfo* focus = getFocusImage(); focus && volume_)
        obliqueSlicePosition_ = volume_->getSliceOffset(focus);
    givePlaneToImages(obliquePlane_);
    if (document_) {
        std::vector<ImageModel*> targets;
        document_->collectTargets(targets, this, false);
        for (ImageModel* other : targets) {
            if (!other || other->getViewMode() != kObliqueStepMode)
                continue;
            if (other == this) {
                ImageModel* child = fusionChild_;
                if (child && child != this && child->getViewMode() == kObliqueStepMode) {
                    child->resetObliquePlane(kind, true);
                    syncObliquePlaneOf(child, true);
                }
            } else if (other != fusionChild_) {
                other->resetObliquePlane(kind, true);
                copyObliquePlaneTo(other, true);
            }
        }
    }
    holdBackgroundLoading(true);
    if (ImageInfo* focus = getFocusImage())
        focus->releaseImage(false);
    for (ImageInfo* image : images_)
        if (image)
            image->markDisplayChanged();
    notify(event::ImagesChanged, 0);
    holdBackgroundLoading(false);
    return 1;
}

namespace {

// Half away from zero, then truncated.
double roundExtent(double value)
{
    return std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
}

dPoint along(const dPoint& p, const dPain& plane, double s, double t)
{
    return dPoint(p.x + s * plane.u.x + t * plane.v.x, p.y + s * plane.u.y + t * plane.v.y,
                  p.z + s * plane.u.z + t * plane.v.z);
}

} // namespace

int ImageModel::syncObliquePlaneOf(ImageModel* other, bool notifyOther)
{
    if (!other || !volume_ || !other->volume_)
        return 0;
    dPain& theirs = other->obliquePlane_;
    theirs.setU(obliquePlane_.u);
    theirs.setV(obliquePlane_.v);
    theirs.setNormal(obliquePlane_.n);
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (volume_->getPlaneBounds(obliquePlane_, u0, v0, u1, v1)) {
        obliquePlane_.setOrigin(obliquePlane_.pointAt(u0, v0));
        const dPoint c =
            obliquePlane_.pointAt(roundExtent(u1 - u0) * 0.5, roundExtent(v1 - v0) * 0.5);
        dPoint patient, voxel;
        if (volume_->voxelToPatient(c, patient) &&
            other->volume_->patientToVoxel(patient.minus(fusionPlaneOffset_.negated()), voxel)) {
            theirs.setOrigin(voxel);
            double w0 = 0, h0 = 0, w1 = 0, h1 = 0;
            if (other->volume_->getPlaneBounds(theirs, w0, h0, w1, h1)) {
                const double w = roundExtent(w1 - w0), h = roundExtent(h1 - h0);
                theirs.setOrigin(along(voxel, theirs, -w * 0.5, -h * 0.5));
            }
        }
    }
    dPoint patient, voxel;
    if (volume_->voxelToPatient(obliqueCentre_, patient) &&
        other->volume_->patientToVoxel(patient.minus(fusionPlaneOffset_.negated()), voxel))
        other->obliqueCentre_ = voxel;
    ImageInfo* focus = other->getFocusImage();
    if (!focus)
        return 1;
    other->givePlaneToImages(theirs);
    obliqueSlicePosition_ = other->volume_->getSliceOffset(focus);
    if (const ImageInfo* mine = getFocusImage()) {
        double x = 0, y = 0, scale = 0;
        mine->getStoredPan(x, y, scale);
        focus->setPan(x, y, scale);
    }
    other->holdBackgroundLoading(true);
    focus->releaseImage(false);
    if (notifyOther)
        other->notify(event::ReconstructionChanged, 0);
    else
        other->notify(event::RedrawVisible, 0);
    other->holdBackgroundLoading(false);
    return 1;
}

bool ImageModel::moveObliquePlaneToPoint(int x, int y, bool followFusion)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    holdBackgroundLoading(true);
    double u = x, v = y;
    focus->windowToImageD(u, v, true);
    obliqueCentre_ = obliquePlane_.pointAt(u, v);
    if (volume_)
        obliqueSlicePosition_ = volume_->getSliceOffset(focus);
    givePlaneToImages(obliquePlane_);
    ImageModel* child = fusionChild_;
    if (child && child != this && child->getViewMode() == kObliqueStepMode)
        syncObliquePlaneOf(child, followFusion);
    focus->releaseImage(false);
    for (ImageInfo* image : images_)
        if (image)
            image->markDisplayChanged();
    notify(event::ImagesChanged, 0);
    holdBackgroundLoading(false);
    return true;
}

bool ImageModel::moveObliquePlaneTo(const dPoint& point, bool redrawOnly)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    {
        MuteScope mute(*this);
        dPoint voxel = point;
        if (volume_)
            volume_->patientToVoxel(point, voxel);
        updateObliqueAnchor();
        obliquePlane_.setOrigin(voxel);
        centreObliquePlane();
        obliqueCentre_ = voxel;
        applyAndDropObliqueAnchor();
        ImageModel* child = fusionChild_;
        if (child && child != this && child->getViewMode() == kObliqueStepMode)
            syncObliquePlaneOf(child, true);
        holdBackgroundLoading(true);
        focus->releaseImage(false);
        givePlaneToImages(obliquePlane_);
    }
    finishPlaneMove(redrawOnly);
    return true;
}
