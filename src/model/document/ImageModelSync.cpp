// Position lookup and the synchronisation of stacks: the image of a stack
// nearest to a point or a slice location, and the image that corresponds to
// an image of another stack under the synchronisation key.

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/document/QXImageDoc.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The candidate at index with distance d replaces the best one when nearer,
// or as near and strictly nearer (by index) to the focus.
struct Nearest {
    int focus;
    int index = -1;
    double distance = std::numeric_limits<double>::infinity();
    void offer(int i, double d)
    {
        if (std::isnan(d))
            return;
        if (index < 0 || d < distance || (d == distance && std::abs(i - focus) < std::abs(index - focus)))
            index = i, distance = d;
    }
};

// The image of the other stack (its focus image unless one is given) and
// this stack's focus image; false when either is missing.
bool syncPair(const ImageModel* self, const ImageModel* other, const ImageInfo*& image, const ImageInfo*& own)
{
    if (!other)
        return false;
    if (!image)
        image = other->getFocusImage();
    own = self->getFocusImage();
    return image && own;
}

double signedBy(bool invert, double value)
{
    return invert ? -value : value;
}

} // namespace

void ImageModel::setProfileOffsets(double location, double x, double y, double z)
{
    profileOffsets_.location = location;
    profileOffsets_.x = x;
    profileOffsets_.y = y;
    profileOffsets_.z = z;
}

bool ImageModel::getStackPosition(const ImageInfo& image, dPoint& out) const
{
    if (!image.hasImagePosition())
        return false;
    const dPoint p = image.getImagePosition(true);
    const SyncOffsets& b = baseOffsets_;
    const SyncOffsets& f = profileOffsets_;
    out = dPoint(signedBy(b.invertX, p.x + b.x + f.x), signedBy(b.invertY, p.y + b.y + f.y),
                 signedBy(b.invertZ, p.z + b.z + f.z));
    return true;
}

bool ImageModel::getStackLocation(const ImageInfo& image, double& out) const
{
    if (!image.hasSliceLocation())
        return false;
    out = signedBy(baseOffsets_.invertLocation,
                   image.getSliceLocation() + baseOffsets_.location + profileOffsets_.location);
    return true;
}

int ImageModel::findImageAtPosition(double x, double y, double z, bool usePlane) const
{
    const std::vector<ImageInfo*>& list = getImageList();
    if (list.empty())
        return -1;
    Nearest best{getFocusIndex(true)};
    const dPoint point(x, y, z);
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const ImageInfo* image = list[static_cast<std::size_t>(i)];
        dPoint p;
        if (!image || !getStackPosition(*image, p))
            continue;
        const dPoint d = point.minus(p);
        if (usePlane && image->hasImageOrientation()) {
            dPoint normal = image->getNormalDirection();
            normal.normalize();
            best.offer(i, std::fabs(d.dot(normal)));
        } else {
            best.offer(i, d.length());
        }
    }
    return best.index;
}

int ImageModel::findImageAtLocation(double location) const
{
    const std::vector<ImageInfo*>& list = getImageList();
    if (list.empty())
        return -1;
    Nearest best{getFocusIndex(true)};
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const ImageInfo* image = list[static_cast<std::size_t>(i)];
        double at = 0;
        if (image && getStackLocation(*image, at))
            best.offer(i, std::fabs(at - location));
    }
    return best.index;
}

int ImageModel::findCorrespondingIndex(const ImageModel* other, const ImageInfo* image) const
{
    const bool givenImage = image != nullptr;
    const ImageInfo* own = nullptr;
    if (!syncPair(this, other, image, own))
        return -1;
    const SyncReference& mine = syncReference_;
    const SyncReference& theirs = other->syncReference_;
    const int key = settings().syncKey;
    const bool positions = own->hasImagePosition() && image->hasImagePosition();
    if (key == 2 && positions) {
        dPoint p;
        other->getStackPosition(*image, p);
        return findImageAtPosition(p.x + mine.x - theirs.x, p.y + mine.y - theirs.y, p.z + mine.z - theirs.z, false);
    }
    if (key == 1 || key == 2) {
        double location = 0;
        if (other->getStackLocation(*image, location))
            return findImageAtLocation(location + mine.location - theirs.location);
    } else if (key >= 3 && key <= 5 && positions) {
        // The image records carry no scan position or recognised z here:
        // the raw position, with the other stack's inversions.
        const dPoint raw = image->getImagePosition(true);
        const SyncOffsets& inv = other->baseOffsets_;
        return findImageAtPosition(signedBy(inv.invertX, raw.x) + mine.x - theirs.x,
                                   signedBy(inv.invertY, raw.y) + mine.y - theirs.y,
                                   signedBy(inv.invertZ, raw.z) + mine.z - theirs.z, false);
    }
    if (!givenImage)
        return mine.index + other->getFocusIndex() - theirs.index;
    const int at = other->indexOfImage(image);
    if (at < 0)
        return -1;
    const int index = at + mine.index - theirs.index;
    return index >= 0 && index < getImageCount() ? index : -1;
}

int ImageModel::findIndexOfImagePosition(const ImageModel* other, const ImageInfo* image) const
{
    const bool givenImage = image != nullptr;
    const ImageInfo* own = nullptr;
    if (!syncPair(this, other, image, own))
        return -1;
    const int key = settings().syncKey;
    if (key == 2 && own->hasImagePosition() && image->hasImagePosition()) {
        // Without this stack's offsets: the nearest raw position.
        const dPoint p = image->getImagePosition(true);
        const std::vector<ImageInfo*>& list = getImageList();
        Nearest best{getFocusIndex(true)};
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            if (const ImageInfo* candidate = list[static_cast<std::size_t>(i)]; candidate && candidate->hasImagePosition())
                best.offer(i, p.minus(candidate->getImagePosition(true)).length());
        return best.index;
    }
    if ((key == 1 || key == 2) && image->hasSliceLocation()) {
        const double location = image->getSliceLocation();
        const std::vector<ImageInfo*>& list = getImageList();
        Nearest best{getFocusIndex(true)};
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            if (const ImageInfo* candidate = list[static_cast<std::size_t>(i)]; candidate && candidate->hasSliceLocation())
                best.offer(i, std::fabs(candidate->getSliceLocation() - location));
        return best.index;
    }
    if (!givenImage)
        return other->getFocusIndex();
    const int at = other->indexOfImage(image);
    return at >= 0 && at < getImageCount() ? at : -1;
}

bool ImageModel::getMeasureFusionImageContext(ImageInfo* image, void* context, int /*index*/)
{
    // Measured in the images' own planes: no view mode for the call.
    ImageModel* child = fusionChild_;
    const int ownMode = viewMode_.exchange(0);
    const int childMode = child ? child->viewMode_.exchange(0) : 0;
    bool result = false;
    try {
        result = fillFusionMeasureContext(image, context);
    } catch (...) {
        viewMode_.store(ownMode);
        if (child)
            child->viewMode_.store(childMode);
        throw;
    }
    viewMode_.store(ownMode);
    if (child)
        child->viewMode_.store(childMode);
    return result;
}

bool ImageModel::fillFusionMeasureContext(ImageInfo* /*image*/, void* /*context*/)
{
    // The fused measuring context comes with the fusion display; without
    // it there is nothing to measure against.
    return false;
}

bool ImageModel::getSphereSection(int key, ImageInfo* image, RECT& outerRect, RECT& innerRect, double& distance,
                                  bool& inViewMode, const dPoint& centre, const RECT& sourceRect, double scale)
{
    inViewMode = viewMode_.load() != 0;
    distance = 0;
    if (!image || !image->hasImagePosition() || !image->hasImageOrientation())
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

void ImageModel::setSphereText(int key, const std::string& text)
{
    if (auto it = sphereRecords_.find(key); it != sphereRecords_.end())
        it->second.text = text;
}

const ImageModel::SphereRecord* ImageModel::findSphere(int key) const
{
    const auto it = sphereRecords_.find(key);
    return it == sphereRecords_.end() ? nullptr : &it->second;
}
