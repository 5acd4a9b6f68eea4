// View modes: the switch between the stack's own images and the
// reconstructions of its volume (axial, sagittal and coronal slices,
// rotation images, the oblique plane), the rebuild of the reconstructed
// list, the standard placements of the oblique plane, and the
// reconstruction settings that rebuild the view.
//
// A rebuild is made into a new list: a build the volume refuses (an error,
// or "No" to its warnings) leaves the mode, the displayed list and the
// oblique plane as they were.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr int kViewModeOblique = 6;
constexpr double kViewModeDistanceEpsilon = 2.220446049250313e-16;
// The message-box style of the warnings question: Yes and No buttons with
// the information icon; the error box: OK with the exclamation icon.
constexpr int kStyleYesNoInformation = 4 | 0x40;
constexpr int kStyleOkExclamation = IAppContext::kStyleOk | IAppContext::kIconExclamation;

// The kind of standard plane of a plane kind of an image: sagittal 2,
// coronal 3, else axial.
int standardKind(int planeKind)
{
    return planeKind == 2 || planeKind == 3 ? planeKind : 1;
}

// The slab of a reconstruction: the focus image's slice thickness for thin
// slices, else the slab setting (the slice distance when that is 0).
double reconstructionSlab(const ImageModel& model)
{
    const ImageModel::ReconSettings& r = model.getReconSettings();
    if (r.mpvrMethod == 0)
        return model.getSliceDistance(r.distance);
    return r.slab > 0 ? r.slab : r.distance;
}

double normalizedAngle(double angle, double delta)
{
    if (delta == 0)
        return 0;
    double a = std::fmod(angle + delta, 360.0);
    if (a < 0)
        a += 360.0;
    return a >= 360.0 ? 0 : a;
}

} // namespace

int ImageModel::newStackId()
{
    static std::atomic<int> next{1};
    return next.fetch_add(1);
}

bool ImageModel::askVolumeBuild(unsigned check)
{
    if (check == 0)
        return true;
    IAppContext* context = util::appContext();
    const std::string details = volume_ ? volume_->getCheckMessage(check) : std::string();
    if (check & VoxelData::kCheckErrorMask) {
        if (context)
            context->showText(util::getMessage(msg::FailedToReconstruct_2231) + "\n" + details, kStyleOkExclamation);
        return false;
    }
    if (!context)
        return false;
    const std::string text = util::getMessage(msg::TheFollowingIssuesWereFoundSo_2232) + "\n" + details;
    return context->showText(text, kStyleYesNoInformation) == IAppContext::kAnswerYes;
}

bool ImageModel::setViewMode(int mode)
{
    if (mode == viewMode_.load()) {
        ImageInfo* focus = getFocusImage();
        if (mode == kViewModeOblique && focus) {
            holdBackgroundLoading(true);
            focus->releaseImage(false);
            notify(event::RedrawVisible, 0);
            holdBackgroundLoading(false);
        }
        return false;
    }
    if (availability_.load() != 1)
        return false;
    saveFocusPosition();
    // The plane and angles are cleared for the new mode; a refused build
    // puts them back.
    const dPain savedPlane = obliquePlane_;
    const dPoint savedCentre = obliqueCentre_;
    const std::array<double, 3> savedAngles = obliqueAngles_;
    obliqueAngles_ = {};
    obliquePlane_.clear();
    obliqueCentre_ = dPoint();
    if (!buildViewMode(mode, volumeOption_, true)) {
        obliquePlane_ = savedPlane;
        obliqueCentre_ = savedCentre;
        obliqueAngles_ = savedAngles;
        return false;
    }
    if (fusionChildOwned_ && fusionChild_ && fusionChild_ != this)
        fusionChild_->setViewMode(mode);
    if (mode == kViewModeOblique)
        givePlaneToImages(obliquePlane_);
    if (mode != 0)
        if (ImageInfo* focus = getFocusImage()) {
            if (!focus->getVolumeModel())
                focus->setVolumeModel(this);
            services().getAnnotationExKinds(*this, *focus);
        }
    if (Logger* logger = util::appLogger())
        logger->write(Logger::kMessage, util::getMessage(msg::CreatingReconstructionIsFinished_2230));
    notify(event::ReconstructionChanged, 0);
    return true;
}

bool ImageModel::buildViewMode(int mode, bool option, bool resetPlane)
{
    BGImageThreadLocker locker(document_);
    ImageInfo* focus = getFocusImage();
    const int zoomMode = focus ? focus->getZoomMode() : 0;
    double magnification = focus ? focus->getZoomFactor() : 1.0;
    RECT area = selectionRect_;
    if (focus && area.width() > 0 && area.height() > 0)
        focus->windowRectToImage(area, true);
    else
        area = RECT{};

    std::vector<ImageInfo*> rebuilt;
    if (mode == 0) {
        if (volume_)
            volume_->clear();
    } else {
        for (ImageInfo* image : images_)
            if (image)
                image->markDisplayChanged();
        if (!volume_)
            return false;
        if (viewMode_.load() == 0 || option != volumeOption_) {
            const unsigned check = volume_->build(images_, area, 0, option);
            if (!askVolumeBuild(check))
                return false;
            volumeOption_ = option;
        }
        selectionRect_ = RECT{};
        const double distance = recon_.distance > kViewModeDistanceEpsilon ? recon_.distance : 1.0;
        const double slab = reconstructionSlab(*this);
        switch (mode) {
        case 1:
        case 2:
        case 3:
            volume_->makeSlices(rebuilt, mode - 1, distance, recon_.mpvrMethod, slab, option);
            break;
        case kViewModeOblique: {
            const int kind = standardKind(volume_->getReferencePlaneKind());
            volume_->makeSlices(rebuilt, kind - 1, distance, recon_.mpvrMethod, slab, option);
            break;
        }
        case 4:
        case 5:
            volume_->makeRotations(rebuilt, mode == 4, recon_.vrmDegree, recon_.vrmMethod, option);
            break;
        default:
            break;
        }
        const SIZE tile = getPanelSize(false);
        for (ImageInfo* image : rebuilt)
            if (image)
                image->rescaleForWindow(tile.cx, tile.cy, false, nullptr, false);
    }

    // The build went through: the new list replaces the old one.
    setReconImages(std::move(rebuilt));
    notify(event::ReconstructionDropped, 0);
    const int previous = viewMode_.load();
    viewMode_.store(mode);
    sortImages(false);
    focus_.store(-1);
    loopStart_ = loopEnd_ = -1;

    const int n = getImageCount();
    int index = 0;
    if (mode != 4 && mode != 5) {
        index = hasSavedFocus_ ? findImageAtPosition(savedFocus_.x, savedFocus_.y, savedFocus_.z, false) : -1;
        if (index < 0)
            index = n / 2;
    }
    if (n > 0 && (focus = getImageAt(std::clamp(index, 0, n - 1))) != nullptr) {
        if (resetPlane && volume_) {
            const double sx = volume_->getSizeX(), sy = volume_->getSizeY();
            const double slice = volume_->getSliceOffset(focus);
            const dPoint x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
            switch (mode) {
            case 1:
                obliqueCentre_ = dPoint(sx / 2, sy / 2, slice);
                obliquePlane_.set(dPoint(), x, y, z);
                break;
            case 2:
                obliqueCentre_ = dPoint(slice, sy / 2, sx / 2);
                obliquePlane_.set(dPoint(), y, z, x);
                break;
            case 3:
                obliqueCentre_ = dPoint(sx / 2, slice, sy / 2);
                obliquePlane_.set(dPoint(), x, z, y);
                break;
            case kViewModeOblique:
                fusionPlaneOffset_ = dPoint();
                focus_.store(std::clamp(index, 0, n - 1));
                resetObliquePlane(standardKind(volume_->getReferencePlaneKind()), false);
                focus_.store(-1);
                obliqueSlicePosition_ = slice;
                break;
            default:
                break;
            }
        }
        setFocusIndex(std::clamp(index, 0, n - 1));
        focus = getFocusImage();
        if (mode != kViewModeOblique && previous != kViewModeOblique && focus && focus->hasImagePosition() &&
            hasSavedFocus_) {
            // The point that was in the middle of the tile stays there.
            const dPoint before = savedFocus_;
            if (saveFocusPosition()) {
                const dPoint row = focus->getRowDirection(), column = focus->getColumnDirection();
                const dPoint d = before.minus(savedFocus_);
                const double sx = focus->getPixelSpacingX(true), sy = focus->getPixelSpacingY(true);
                const double scale = focus->getDisplayScale(0);
                if (sx > 0 && sy > 0 && scale > 0) {
                    focus->setPanOffset(-d.dot(row) / sx * scale, -d.dot(column) / sy * scale, scale, false);
                    copyPanState();
                }
            }
        }
        if (mode == kViewModeOblique && focus)
            magnification = focus->getZoomFactor();
    } else {
        setFocusIndex(0);
    }
    setZoomMode(ZoomModeRequest{zoomMode, magnification, 0, false, false});
    return true;
}

bool ImageModel::resetObliquePlane(int kind, bool keepCentre)
{
    obliqueKind_ = kind;
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    const double sx = volume_ ? volume_->getSizeX() : 0;
    const double sy = volume_ ? volume_->getSizeY() : 0;
    const double sz = volume_ ? volume_->getSizeZ() : 0;
    const dPoint x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    if (!keepCentre) {
        obliquePlane_ = makeInitialPlane(kind);
        const double slice = volume_ ? volume_->getSliceOffset(focus) : 0;
        obliqueCentre_ = kind == 2   ? dPoint(slice, sx / 2, sz / 2)
                         : kind == 3 ? dPoint(sx / 2, slice, sz / 2)
                                     : dPoint(sx / 2, sy / 2, slice);
        return true;
    }
    dPoint& c = obliqueCentre_;
    c = dPoint(std::clamp(c.x, 0.0, std::max(0.0, sx)), std::clamp(c.y, 0.0, std::max(0.0, sy)),
               std::clamp(c.z, 0.0, std::max(0.0, sz)));
    dPoint d;
    if (fusionChild_ && fusionChild_ != this && volume_) {
        dPoint origin, offset;
        if (volume_->patientToVoxel(dPoint(), origin) && volume_->patientToVoxel(fusionPlaneOffset_, offset))
            d = origin.minus(offset);
    }
    if (kind == 2)
        obliquePlane_.set(dPoint(c.x + d.x, d.y, d.z), y, z, x);
    else if (kind == 3)
        obliquePlane_.set(dPoint(d.x, c.y + d.y, d.z), x, z, y);
    else
        obliquePlane_.set(dPoint(d.x, d.y, c.z + d.z), x, y, z);
    return true;
}

void ImageModel::givePlaneToImages(const dPain& plane)
{
    if (!volume_)
        return;
    dPain converted = plane;
    if (!volume_->convertPlane(converted, volumeOption_ ? VoxelData::kPlaneVolumeOption : 0))
        return;
    for (ImageInfo* image : getImageList())
        if (image)
            image->setPlaneGeometry(converted.origin, converted.u, converted.v);
}

bool ImageModel::applyObliquePlane(bool followFusion)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    if (volume_)
        obliqueSlicePosition_ = volume_->getSliceOffset(focus);
    givePlaneToImages(obliquePlane_);
    if (hasObliqueAnchor_)
        applyAndDropObliqueAnchor();
    ImageModel* child = fusionChild_;
    if (followFusion && child && child != this && child->getViewMode() == kViewModeOblique)
        syncObliquePlaneOf(child, true);
    holdBackgroundLoading(true);
    focus->releaseImage(false);
    holdBackgroundLoading(false);
    notify(event::ReconstructionChanged, 0);
    return true;
}

void ImageModel::placeObliqueSlices()
{
    if (!volume_)
        return;
    for (ImageInfo* image : reconImages_) {
        if (!image)
            continue;
        dPain plane = obliquePlane_;
        const double slice = volume_->getSliceOffset(image) - obliqueSlicePosition_;
        plane.setOrigin(dPoint(obliqueCentre_.x, obliqueCentre_.y, slice + obliqueCentre_.z));
        if (volume_->convertPlane(plane, volumeOption_ ? VoxelData::kPlaneVolumeOption : 0))
            image->setPlaneGeometry(plane.origin, plane.u, plane.v);
    }
}

void ImageModel::applySlabToSlices()
{
    const double slab = reconstructionSlab(*this);
    for (ImageInfo* image : reconImages_)
        if (image) {
            image->setSlab(recon_.mpvrMethod, slab);
            image->releaseImage(false);
        }
}

bool ImageModel::saveFocusPosition()
{
    const int mode = viewMode_.load();
    ImageInfo* focus = getFocusImage();
    if (mode == 4 || mode == 5 || !focus || !focus->hasImagePosition())
        return false;
    const SIZE tile = getPanelSize(false);
    double x = tile.cx / 2.0, y = tile.cy / 2.0;
    focus->windowToImageD(x, y, true);
    const double sx = focus->getPixelSpacingX(true) > 0 ? focus->getPixelSpacingX(true) : 1.0;
    const double sy = focus->getPixelSpacingY(true) > 0 ? focus->getPixelSpacingY(true) : 1.0;
    const dPoint p = focus->getImagePosition(true);
    const dPoint row = focus->getRowDirection(), column = focus->getColumnDirection();
    double px = p.x + row.x * x * sx + column.x * y * sy;
    double py = p.y + row.y * x * sx + column.y * y * sy;
    double pz = p.z + row.z * x * sx + column.z * y * sy;
    applyPositionShift(px, py, pz);
    savedFocus_ = dPoint(px, py, pz);
    hasSavedFocus_ = true;
    return true;
}

void ImageModel::applyReconSettings()
{
    if (viewMode_.load() != kViewModeOblique) {
        buildViewMode(viewMode_.load(), volumeOption_, true);
        notify(event::ReconstructionChanged, 0);
        return;
    }
    applySlabToSlices();
    notify(event::FocusChanged, focus_.load());
    placeObliqueSlices();
    holdBackgroundLoading(true);
    if (ImageInfo* focus = getFocusImage())
        focus->releaseImage(false);
    notify(event::RedrawVisible, 0);
    holdBackgroundLoading(false);
}

bool ImageModel::setMpvrMethod(int method)
{
    if (recon_.mpvrMethod == method)
        return false;
    saveFocusPosition();
    recon_.mpvrMethod = method;
    applyReconSettings();
    return true;
}

bool ImageModel::setMpvrSlab(double slab, bool inPixels)
{
    if (recon_.slab == slab && recon_.slabInPixels == inPixels)
        return false;
    saveFocusPosition();
    recon_.slab = slab, recon_.slabInPixels = inPixels;
    applyReconSettings();
    return true;
}

bool ImageModel::setMpvrDistance(double distance, bool inPixels)
{
    if (recon_.distance == distance && recon_.distanceInPixels == inPixels)
        return false;
    saveFocusPosition();
    recon_.distance = distance, recon_.distanceInPixels = inPixels;
    applyReconSettings();
    return true;
}

bool ImageModel::setVolumeOption(bool on)
{
    if (on == volumeOption_)
        return false;
    saveFocusPosition();
    buildViewMode(viewMode_.load(), on, true);
    notify(event::ReconstructionChanged, 0);
    notify(event::RedrawVisible, 0);
    if (document_)
        document_->notify(event::ImagesChanged, 0);
    return true;
}

void ImageModel::turnObliqueAngle1(double delta)
{
    obliqueTurnAngles_[0] = normalizedAngle(obliqueTurnAngles_[0], delta);
}

void ImageModel::turnObliqueAngle2(double delta)
{
    obliqueTurnAngles_[1] = normalizedAngle(obliqueTurnAngles_[1], delta);
}

void ImageModel::turnObliqueAngle3(double delta)
{
    obliqueTurnAngles_[2] = normalizedAngle(obliqueTurnAngles_[2], delta);
}

bool ImageModel::rotateObliquePlane(double a, double b, double c)
{
    if (!volume_)
        return false;
    ImageModel* target = this;
    for (ImageModel* model : linked_)
        if (model && model != this && model->getViewMode() == kViewModeOblique) {
            target = model;
            break;
        }
    target->obliqueAngles_ = {a, b, c};
    double u = 0, v = 0;
    target->obliquePlane_.toPlaneCoords(target->obliqueCentre_, u, v);
    target->obliquePlane_.rotateAroundPoint(target->obliquePlane_.pointAt(u, v), -a, b, c);
    target->centreObliquePlane();
    target->applyObliquePlane(true);
    // The other oblique stacks the user works on take the turned plane; a
    // fusion child that followed already is not moved twice.
    ImageModel* followed = target->fusionChild_;
    if (!followed || followed->getViewMode() != kViewModeOblique)
        followed = nullptr;
    if (document_) {
        std::vector<ImageModel*> targets;
        document_->collectTargets(targets, this, false);
        for (ImageModel* other : targets) {
            if (!other || other == this || other == target || other->getViewMode() != kViewModeOblique ||
                other->hasLinkedModels())
                continue;
            syncObliquePlaneOf(other, false);
            other->applyObliquePlane(!followed || other->fusionChild_ != followed);
        }
    }
    return true;
}

bool ImageModel::setRotationAngles(double a, double b, double c)
{
    if (!volume_)
        return false;
    obliqueAngles_ = {a, b, c};
    const int mode = viewMode_.load();
    int size[2] = {0, 0};
    if (mode >= 1 && mode <= 3 && volume_->getAxisInfo(mode - 1, size))
        for (ImageInfo* image : reconImages_)
            if (image) {
                image->releaseImage(false);
                image->setPlaneGeometry(size, a, -b, c);
            }
    notify(event::ReconstructionChanged, 0);
    return true;
}
