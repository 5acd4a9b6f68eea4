// The tilts of a resliced stack: the reformat angles of the axial, sagittal
// and coronal reformats and the turns of the oblique plane. The reslicing
// itself is the reconstruction's: these operations keep the geometry and
// tell the panes to fetch their images again.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "ui/base/ModelEvents.h"

namespace {

constexpr int kObliqueMode = 6;

} // namespace

void ImageModel::getReformatAngles(double& a, double& b, double& c) const
{
    a = reformatAngles_[0], b = reformatAngles_[1], c = reformatAngles_[2];
}

void ImageModel::setReformatAngles(double a, double b, double c)
{
    reformatAngles_ = {a, b, c};
    const int mode = viewMode_.load();
    if (mode < 1 || mode > 3)
        return;
    for (ImageInfo* image : reconImages_)
        if (image)
            image->markDisplayChanged();
    notify(event::ReconstructionChanged, 0);
}

void ImageModel::rotateOblique(double verticalTilt, double horizontalTilt, double inPlane)
{
    if (verticalTilt == 0 && horizontalTilt == 0 && inPlane == 0) {
        ++obliqueTurn_.commits;
        return;
    }
    obliqueTurn_.vertical += verticalTilt;
    obliqueTurn_.horizontal += horizontalTilt;
    obliqueTurn_.inPlane += inPlane;
    obliquePlane_.rotateAroundPoint(obliqueCentre_, verticalTilt, horizontalTilt, inPlane);
}

void ImageModel::refreshOblique(bool withFusionChild)
{
    if (viewMode_.load() != kObliqueMode)
        return;
    for (ImageInfo* image : reconImages_)
        if (image)
            image->markDisplayChanged();
    ImageModel* child = fusionChild_;
    if (withFusionChild && child && child != this) {
        copyObliquePlaneTo(child, false);
        child->refreshOblique(false);
    }
    notify(event::ReconstructionChanged, 0);
}

void ImageModel::rebuildObliqueView()
{
    if (viewMode_.load() != kObliqueMode)
        return;
    for (ImageInfo* image : reconImages_)
        if (image)
            image->releaseImage(false);
}

void ImageModel::endObliqueDrag()
{
    refreshOblique(true);
}

bool ImageModel::centreObliqueAt(POINT windowPoint)
{
    ImageInfo* focus = getFocusImage();
    if (viewMode_.load() != kObliqueMode || !focus)
        return false;
    double x = windowPoint.x, y = windowPoint.y;
    focus->windowToImageD(x, y, true);
    obliqueCentre_ = obliquePlane_.pointAt(x, y);
    obliquePlane_.setOrigin(obliqueCentre_);
    centreObliquePlane();
    refreshOblique(true);
    return true;
}
