// The stack's side of synchronised paging: its synchronisation reference
// (reset, capture, shift), the selected panel and its alignment to another
// stack, scale and position matching for same-slice selection, the sync
// partners, the focus by SOP instance, and the anchoring of the oblique
// view to its stored screen position.

#include "model/document/ImageModel.h"

#include "image/Tolerance.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "mpr/VoxelData.h"
#include "ui/base/ModelEvents.h"
#include "util/dPain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_set>

namespace {

constexpr double kAnchorEpsilon = 2.220446049250313e-16;

// Half away from zero, then truncated.
double roundAway(double value)
{
    return std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
}

// Walks the stack and its fusion children once each (a chain that loops
// back stops).
template<typename Visit>
void alongFusionChain(ImageModel* model, Visit visit)
{
    std::unordered_set<const ImageModel*> seen;
    for (ImageModel* m = model; m && seen.insert(m).second; m = m->getFusionChild())
        visit(*m);
}

// The signed move of a reference value: a set direction turns it round.
double directed(bool inverted, double delta)
{
    return inverted ? -delta : delta;
}

} // namespace

void ImageModel::resetSyncReference()
{
    alongFusionChain(this, [](ImageModel& m) { m.syncReference_ = m.storedSyncOffset_; });
}

void ImageModel::captureSyncReference()
{
    alongFusionChain(this, [](ImageModel& m) {
        const SyncReference& stored = m.storedSyncOffset_;
        SyncReference r = stored;
        const ImageInfo* focus = m.getFocusImage();
        if (focus) {
            r.index = m.getFocusIndex(true) + stored.index;
            double location = 0;
            if (m.getStackLocation(*focus, location))
                r.location = location + stored.location;
            dPoint p;
            if (m.getStackPosition(*focus, p)) {
                r.x = p.x + stored.x;
                r.y = p.y + stored.y;
                r.z = p.z + stored.z;
            }
            const SyncOffsets& inv = m.baseOffsets_;
            if (focus->hasRecognizedZ())
                r.recognizedZ = directed(inv.invertZ, focus->getRecognizedZ()) + stored.recognizedZ;
            if (focus->hasScanPosition()) {
                const dPoint scan = focus->getScanPosition();
                r.scanX = directed(inv.invertX, scan.x) + stored.scanX;
                r.scanY = directed(inv.invertY, scan.y) + stored.scanY;
                r.scanZ = directed(inv.invertZ, scan.z) + stored.scanZ;
            }
        }
        m.syncReference_ = r;
    });
}

void ImageModel::shiftSyncReference(int target)
{
    const int focus = focus_.load();
    const int n = getImageCount();
    if (target < 0 || focus < 0 || target >= n || focus >= n)
        return;
    const ImageInfo* to = getImageAt(target);
    const ImageInfo* from = getImageAt(focus);
    if (!to || !from)
        return;
    SyncReference& r = syncReference_;
    const SyncOffsets& dir = baseOffsets_;
    r.index += target - focus;
    if (to->hasSliceLocation() && from->hasSliceLocation())
        r.location += directed(dir.invertLocation, to->getSliceLocation() - from->getSliceLocation());
    if (to->hasImagePosition() && from->hasImagePosition()) {
        const double dx = directed(dir.invertX, to->getPositionX(true) - from->getPositionX(true));
        const double dy = directed(dir.invertY, to->getPositionY(true) - from->getPositionY(true));
        const double dz = directed(dir.invertZ, to->getPositionZ(true) - from->getPositionZ(true));
        r.x += dx;
        r.scanX += dx;
        r.y += dy;
        r.scanY += dy;
        r.z += dz;
        r.recognizedZ += dz;
        r.scanZ += dz;
    }
}

bool ImageModel::setSelectedPanel(int panel)
{
    if (panel < 0 || singleImageMode_ || panel == selectedPanel_ || panel >= getTileCount())
        return false;
    selectedPanel_ = panel;
    updateVisibleRange();
    return true;
}

bool ImageModel::syncPanelTo(const ImageModel* other)
{
    if (!other || other == this)
        return false;
    const long long theirs = std::max(1, other->getTileCount());
    const long long mine = std::max(1, getTileCount());
    const long long panel = std::clamp<long long>(other->getSelectedPanel() * mine / theirs, 0, mine - 1);
    return setSelectedPanel(static_cast<int>(panel));
}

void ImageModel::matchScaleTo(const ImageInfo* image)
{
    ImageInfo* focus = getFocusImage();
    if (!image || !focus)
        return;
    focus->zoomToMatch(*image);
    focus->markDisplayChanged();
    for (ImageInfo* other : getImageList())
        if (other && other != focus) {
            other->copyZoom(focus);
            other->markDisplayChanged();
        }
}

bool ImageModel::syncPositionTo(const ImageInfo* image, bool byImagePosition)
{
    if (!image || !(byImagePosition ? image->hasImagePosition() : image->hasSliceLocation()))
        return false;
    const dPoint at = byImagePosition ? image->getImagePosition(true) : dPoint();
    const double location = byImagePosition ? 0 : image->getSliceLocation();
    int index = -1;
    double best = 0;
    const std::vector<ImageInfo*>& list = getImageList();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const ImageInfo* candidate = list[static_cast<std::size_t>(i)];
        if (!candidate || !(byImagePosition ? candidate->hasImagePosition() : candidate->hasSliceLocation()))
            continue;
        const double d = byImagePosition ? at.minus(candidate->getImagePosition(true)).length()
                                         : std::fabs(candidate->getSliceLocation() - location);
        if (index < 0 || d < best)
            index = i, best = d;
    }
    return index >= 0 && setFocusIndex(index);
}

void ImageModel::appendSyncPartners(std::vector<ImageModel*>& list) const
{
    const auto add = [&list, this](ImageModel* model) {
        if (model && model != this && std::find(list.begin(), list.end(), model) == list.end())
            list.push_back(model);
    };
    add(fusionChild_);
    for (ImageModel* model : linked_)
        add(model);
}

bool ImageModel::focusImageBySop(const std::string& sopUid, int frame)
{
    const std::vector<ImageInfo*>& list = getImageList();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const ImageInfo* image = list[static_cast<std::size_t>(i)];
        if (!image || image->getAttr(ImageAttr::SopInstanceUid) != sopUid)
            continue;
        const int position = image->getPositionNo();
        if (position == frame || (position <= 0 && frame <= 0))
            return setFocusIndex(i);
    }
    return false;
}

bool ImageModel::anchorObliqueView()
{
    ImageInfo* focus = getFocusImage();
    if (!hasObliqueAnchor_ || !volume_ || !focus || util::isZero(obliqueAnchor_[4], kAnchorEpsilon))
        return false;
    const std::array<double, 5>& a = obliqueAnchor_;
    const double s = focus->getDisplayScale(0);
    const double w = volume_->getPlaneWidth(), h = volume_->getPlaneHeight();
    double u = 0, v = 0;
    obliquePlane_.toPlaneCoords(obliqueCentre_, u, v);
    const double p = (u - 0.5 * w) * s;
    const double q = (v - 0.5 * h) * s;
    const double theta = focus->getRotation() / 180.0 * std::numbers::pi;
    const double c = std::cos(theta), n = std::sin(theta);
    const double x = roundAway((a[0] + a[2]) / a[4] * s - (c * p - n * q));
    const double y = roundAway((a[1] + a[3]) / a[4] * s - (c * q + n * p));
    focus->setPanOffset(x, y, s, false);
    focus->markDisplayChanged();
    double panX = 0, panY = 0, panScale = 0;
    focus->getStoredPan(panX, panY, panScale);
    for (ImageInfo* image : getImageList()) {
        if (!image || image == focus)
            continue;
        image->copyZoom(focus);
        image->setPanOffset(panX, panY, panScale, false);
        image->markDisplayChanged();
    }
    notify(event::RedrawVisible, 0);
    for (ImageModel* model : linked_)
        if (model && model != this)
            model->notify(event::ImagesChanged, 0);
    return true;
}
