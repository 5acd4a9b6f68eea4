// Stepping the oblique plane: paging in the oblique view moves the plane
// along its normal through the volume, and the other oblique stacks the
// user works on take its orientation and move with it.
#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/dPain.h"

#include <algorithm>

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
    return 1;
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
    if (notifyOther && other != this) {
        other->holdBackgroundLoading(true);
        focus->releaseImage(false);
        other->notify(event::ReconstructionChanged, 0);
        other->holdBackgroundLoading(false);
    }
}
