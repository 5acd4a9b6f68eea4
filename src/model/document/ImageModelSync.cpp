// Position lookup and the synchronisation of stacks: the image of a stack
// nearest to a point, a slice location, a scan position or a recognised z,
// and the image that corresponds to an image of another stack under the
// synchronisation key (0 image order, 1 slice location, 2 image position,
// 3 and 4 scan position, 5 image recognition).

#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"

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

// The index of the image of the list nearest by a measure (which answers
// false for an image it cannot measure), ties to the one nearer the focus;
// -1 for none.
template<typename Measure>
int nearestImage(const std::vector<ImageInfo*>& list, int focus, Measure measure)
{
    Nearest best{focus};
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const ImageInfo* image = list[static_cast<std::size_t>(i)];
        double d = 0;
        if (image && measure(*image, d))
            best.offer(i, d);
    }
    return best.index;
}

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

dPoint syncInverted(const ImageModel::SyncOffsets& offsets, const dPoint& p)
{
    return dPoint(signedBy(offsets.invertX, p.x), signedBy(offsets.invertY, p.y), signedBy(offsets.invertZ, p.z));
}

// The distance of a point from an image placed at p: from the image's plane
// with usePlane and an orientation, else from p.
double syncDistance(const ImageInfo& image, const dPoint& point, const dPoint& p, bool usePlane)
{
    const dPoint d = point.minus(p);
    if (usePlane && image.hasImageOrientation()) {
        dPoint normal = image.getNormalDirection();
        normal.normalize();
        return std::fabs(d.dot(normal));
    }
    return d.length();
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
    const dPoint point(x, y, z);
    return nearestImage(getImageList(), getFocusIndex(true), [&](const ImageInfo& image, double& d) {
        dPoint p;
        if (!getStackPosition(image, p))
            return false;
        d = syncDistance(image, point, p, usePlane);
        return true;
    });
}

int ImageModel::findImageAtScanPosition(double x, double y, double z, double x2, double y2, double z2,
                                        bool usePlane) const
{
    const dPoint first(x, y, z), second(x2, y2, z2);
    return nearestImage(getImageList(), getFocusIndex(true), [&](const ImageInfo& image, double& d) {
        if (image.hasScanPosition())
            d = syncDistance(image, first, syncInverted(baseOffsets_, image.getScanPosition()), usePlane);
        else if (image.hasImagePosition())
            d = syncDistance(image, second, syncInverted(baseOffsets_, image.getImagePosition(true)), usePlane);
        else
            return false;
        return true;
    });
}

int ImageModel::findImageAtRecognizedPosition(double /*x*/, double /*y*/, double z, double x2, double y2, double z2,
                                              bool usePlane) const
{
    const dPoint second(x2, y2, z2);
    return nearestImage(getImageList(), getFocusIndex(true), [&](const ImageInfo& image, double& d) {
        if (!image.hasImagePosition())
            return false;
        d = image.hasRecognizedZ()
                ? std::fabs(z - signedBy(baseOffsets_.invertZ, image.getRecognizedZ()))
                : syncDistance(image, second, syncInverted(baseOffsets_, image.getImagePosition(true)), usePlane);
        return true;
    });
}

int ImageModel::findImageAtLocation(double location) const
{
    return nearestImage(getImageList(), getFocusIndex(true), [&](const ImageInfo& image, double& d) {
        double at = 0;
        if (!getStackLocation(image, at))
            return false;
        d = std::fabs(at - location);
        return true;
    });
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
        // The raw position with the other stack's inversions, moved by the
        // difference of the references.
        const SyncOffsets& inv = other->baseOffsets_;
        const dPoint raw = syncInverted(inv, image->getImagePosition(true));
        const dPoint moved(raw.x + mine.x - theirs.x, raw.y + mine.y - theirs.y, raw.z + mine.z - theirs.z);
        if (key != 5 && own->hasScanPosition() && image->hasScanPosition()) {
            const dPoint scan = syncInverted(inv, image->getScanPosition());
            return findImageAtScanPosition(scan.x + mine.scanX - theirs.scanX, scan.y + mine.scanY - theirs.scanY,
                                           scan.z + mine.scanZ - theirs.scanZ, moved.x, moved.y, moved.z, false);
        }
        if (key == 5 && own->hasRecognizedZ() && image->hasRecognizedZ()) {
            const double z =
                signedBy(inv.invertZ, image->getRecognizedZ()) + mine.recognizedZ - theirs.recognizedZ;
            return findImageAtRecognizedPosition(moved.x, moved.y, z, moved.x, moved.y, moved.z, false);
        }
        return findImageAtPosition(moved.x, moved.y, moved.z, false);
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
        return nearestImage(getImageList(), getFocusIndex(true), [&](const ImageInfo& candidate, double& d) {
            if (!candidate.hasImagePosition())
                return false;
            d = p.minus(candidate.getImagePosition(true)).length();
            return true;
        });
    }
    if ((key == 1 || key == 2) && image->hasSliceLocation()) {
        const double location = image->getSliceLocation();
        return nearestImage(getImageList(), getFocusIndex(true), [&](const ImageInfo& candidate, double& d) {
            if (!candidate.hasSliceLocation())
                return false;
            d = std::fabs(candidate.getSliceLocation() - location);
            return true;
        });
    }
    if (!givenImage)
        return other->getFocusIndex();
    const int at = other->indexOfImage(image);
    return at >= 0 && at < getImageCount() ? at : -1;
}
