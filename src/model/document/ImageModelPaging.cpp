// Paging: the step a paging request moves the focus by, applying it, and
// the walks over groups and orientations that paging lands on.
#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/document/QXImageDoc.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace {

constexpr int kObliqueViewMode = 6;

int toStep(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

double squaredDistance(const dPoint& a, const dPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

int ImageModel::computePageStep(int kind, int count, bool withinLoop, bool stopAtEnd) const
{
    const std::int64_t n = getImageCount();
    if (!ready_.load() || n == 0)
        return 0;
    const std::int64_t f = focus_.load();
    const std::int64_t c = count;
    const ImageModelSettings& s = settings();

    bool moviePlaying = false;
    if (VideoClient::isEnabled())
        if (VideoClient* client = findVideoClient(getFocusImage()))
            moviePlaying = client->command1() && client->isRendering();
    if (viewMode_.load() == kObliqueViewMode || moviePlaying)
        return kind == kPageForward ? count : kind == kPageBackward ? toStep(-c) : 0;

    const std::int64_t loopStart = getLoopStart();
    const std::int64_t loopEnd = getLoopEnd();
    const auto forward = [&](std::int64_t by) -> int {
        const std::int64_t end = withinLoop ? (loopEnd >= 0 ? loopEnd : n - 1) : n - 1 + getSelectedPanel();
        if (f + by <= end)
            return toStep(std::max(by, -f));  // never before the first image
        if (stopAtEnd)
            return 0;
        if (!withinLoop && s.pagingLoop)
            return toStep(-f);
        return toStep(end - f);
    };
    const auto backward = [&](std::int64_t by) -> int {
        const std::int64_t lower = withinLoop ? std::max<std::int64_t>(0, loopStart) : 0;
        if (f - by >= lower) {
            const std::int64_t upper = std::max(f, n - 1);
            return toStep(std::min(-by, upper - f));
        }
        if (stopAtEnd)
            return 0;
        if (withinLoop)
            return toStep(lower - f);
        return toStep(s.pagingLoop ? n - 1 - f : -f);
    };
    const auto pageSize = [&]() -> std::int64_t {
        const SIZE divide = getPanelDivide(true);
        return static_cast<std::int64_t>(divide.cx) * divide.cy;
    };

    switch (kind) {
    case kPageForward:
        return forward(c);
    case kPageBackward:
        return backward(c);
    case kPageForwardPage: {
        if (!isTiled())
            return forward(s.fastPaging);
        const std::int64_t page = pageSize();
        if (s.pagePagingLimit && getFirstVisibleIndex() + page > (loopEnd >= 0 ? loopEnd : n - 1))
            return 0;
        return forward(page);
    }
    case kPageBackwardPage: {
        if (!isTiled())
            return backward(s.fastPaging);
        if (s.pagePagingLimit && getFirstVisibleIndex() <= 0)
            return 0;
        return backward(pageSize());
    }
    case kPageNextFlagged:
    case kPagePreviousFlagged: {
        const int direction = kind == kPageNextFlagged ? 1 : -1;
        std::int64_t found = 0;
        for (std::int64_t i = f + direction; i >= 0 && i < n; i += direction) {
            const ImageInfo* image = getImageAt(static_cast<int>(i));
            if (image && image->getUserFlag() && ++found == c)
                return toStep(i - f);
        }
        return 0;
    }
    case kPageNextGroupStart: {
        if (count < 1)
            return 0;
        std::int64_t at = f;
        for (int r = 0; r < count; ++r) {
            if (groupStarts_.size() < 2 || n < 2 || at >= n - 1)
                break;
            const auto next = std::upper_bound(groupStarts_.begin(), groupStarts_.end(), at);
            if (next == groupStarts_.end())
                break;
            at = *next;
        }
        return toStep(at - f);
    }
    case kPagePreviousGroupStart: {
        if (count < 1)
            return 0;
        std::int64_t at = f;
        for (int r = 0; r < count; ++r) {
            if (groupStarts_.size() < 2 || n < 2 || at < 1)
                break;
            if (at >= n) {
                at = n - 1;
                continue;
            }
            const auto below = std::lower_bound(groupStarts_.begin(), groupStarts_.end(), at);
            if (below == groupStarts_.begin())
                break;
            at = *std::prev(below);
        }
        return toStep(at - f);
    }
    case kPageNextGroup:
    case kPagePreviousGroup: {
        const int index = kind == kPageNextGroup ? findNextGroupImage(static_cast<int>(f), count, false)
                                                 : findPreviousGroupImage(static_cast<int>(f), count, false);
        return index < 0 ? 0 : toStep(index - f);
    }
    case kPageToStart:
        return toStep(withinLoop && loopStart >= 0 ? loopStart - f : -f);
    case kPageToEnd:
        return toStep(withinLoop && loopEnd >= 0 ? loopEnd - f : n - 1 - f);
    case kPageToIndex:
        if (c >= n)
            return toStep(n - 1 - f);
        return toStep(c < 0 ? -f : c - f);
    case kPageBy:
        return count;
    default:
        return 0;
    }
}

bool ImageModel::pageBy(int step)
{
    if (VideoClient::isEnabled())
        if (VideoClient* client = findVideoClient(getFocusImage()))
            if (client->command1() && client->isRendering()) {
                // The movie server steps its own frames; the focus stays.
                notify(event::MovieStepped, step);
                return step != 0;
            }
    if (viewMode_.load() == kObliqueViewMode)
        return stepObliqueTargets(step);
    // Past the list only by the reach of a page of tiles (the tiles before
    // the selected panel), as computePageStep allows.
    const std::int64_t target = static_cast<std::int64_t>(focus_.load()) + step;
    if (target < 0 || target > static_cast<std::int64_t>(getImageCount()) - 1 + getSelectedPanel())
        return false;
    return setFocusIndex(toStep(target), true);
}

bool ImageModel::stepObliqueTargets(int step)
{
    if (step == 0)
        return false;
    const double interval = getReconSettings().distance;
    // A fusion child shared by several stacks moves with the first of them.
    std::set<const ImageModel*> movedChildren;
    if (fusionChild_ && fusionChild_->getViewMode() == kObliqueViewMode)
        movedChildren.insert(fusionChild_);
    const bool moved = moveObliquePlane(step, interval, false, true, false) != 0;
    if (!document_)
        return moved;
    std::vector<ImageModel*> targets;
    document_->collectTargets(targets, this, false);
    for (ImageModel* other : targets) {
        if (!other || other == this || other->getViewMode() != kObliqueViewMode || other->hasLinkedModels())
            continue;
        copyObliquePlaneTo(other, false);
        const ImageModel* child = other->getFusionChild();
        const bool follow =
            child && child->getViewMode() == kObliqueViewMode && movedChildren.insert(child).second;
        other->moveObliquePlane(step, interval, false, follow, false);
    }
    return moved;
}

bool ImageModel::pageByKind(int kind, int count, bool withinLoop)
{
    const int step = computePageStep(kind, count, withinLoop, false);
    return step != 0 && pageBy(step);
}

namespace {

// Walks from from in direction over the group changes of the list: the
// first index of the count-th group entered, or with land the image of
// that group nearest to the image at from; -1 when the walk runs out.
template<typename List, typename Nearest>
int walkGroups(const List& list, int from, int count, int direction, bool land, Nearest nearest)
{
    const int n = static_cast<int>(list.size());
    const ImageInfo* groupImage = list[static_cast<std::size_t>(from)];
    int groups = 0;
    int start = -1;
    for (int i = from + direction; i >= 0 && i < n; i += direction) {
        const ImageInfo* image = list[static_cast<std::size_t>(i)];
        if (!image || !groupImage || image->compareOrder(*groupImage) != 0) {
            groupImage = image;
            if (++groups == count) {
                start = i;
                break;
            }
        }
    }
    if (start < 0)
        return -1;
    if (!land)
        return start;
    int end = start;
    while (end + direction >= 0 && end + direction < n) {
        const ImageInfo* image = list[static_cast<std::size_t>(end + direction)];
        if (!image || !groupImage || image->compareOrder(*groupImage) != 0)
            break;
        end += direction;
    }
    return nearest(std::min(start, end), std::max(start, end), start);
}

// The index of lo..hi whose value is nearest to the origin's (the first one
// on ties); fallback when none has a value.
template<typename Has, typename Distance>
int nearestIn(const std::vector<ImageInfo*>& list, int lo, int hi, int fallback, Has has, Distance distance)
{
    int best = -1;
    double bestDistance = 0;
    for (int i = lo; i <= hi; ++i) {
        const ImageInfo* image = list[static_cast<std::size_t>(i)];
        if (!image || !has(*image))
            continue;
        const double d = distance(*image);
        if (best < 0 || d < bestDistance)
            best = i, bestDistance = d;
    }
    return best < 0 ? fallback : best;
}

// The image of lo..hi nearest to origin under the synchronisation key;
// fallback for another key or without the values.
int findLanding(int key, const std::vector<ImageInfo*>& list, const ImageInfo* origin, int lo, int hi, int fallback)
{
    if (!origin)
        return fallback;
    if (key == 2 && origin->hasImagePosition()) {
        const dPoint at = origin->getImagePosition(false);
        return nearestIn(
            list, lo, hi, fallback, [](const ImageInfo& i) { return i.hasImagePosition(); },
            [&](const ImageInfo& i) { return squaredDistance(i.getImagePosition(false), at); });
    }
    if (key == 1 && origin->hasSliceLocation()) {
        const double at = origin->getSliceLocation();
        return nearestIn(
            list, lo, hi, fallback, [](const ImageInfo& i) { return i.hasSliceLocation(); },
            [&](const ImageInfo& i) { return std::fabs(i.getSliceLocation() - at); });
    }
    return fallback;
}

// The group walk of findNextGroupImage (direction 1) and
// findPreviousGroupImage (-1) over the stack list.
int findGroupImage(const std::vector<ImageInfo*>& list, int focus, int key, int from, int count, bool land,
                   int direction)
{
    const int n = static_cast<int>(list.size());
    if (from < 0)
        from = focus;
    const bool inside = direction > 0 ? from < n - 1 : from >= 1 && from < n;
    if (from < 0 || n < 2 || !inside || count < 1)
        return -1;
    const ImageInfo* origin = list[static_cast<std::size_t>(from)];
    // Backward, the group entered is walked from its end: its first index
    // is the lowest one.
    const int hit = walkGroups(list, from, count, direction, land, [&](int lo, int hi, int first) {
        return findLanding(key, list, origin, lo, hi, direction > 0 ? first : lo);
    });
    if (hit < 0 || land || direction > 0)
        return hit;
    int first = hit;
    const ImageInfo* group = list[static_cast<std::size_t>(hit)];
    while (first > 0 && group && list[static_cast<std::size_t>(first - 1)] &&
           list[static_cast<std::size_t>(first - 1)]->compareOrder(*group) == 0)
        --first;
    return first;
}

} // namespace

int ImageModel::findNextGroupImage(int from, int count, bool land) const
{
    if (viewMode_.load() != 0)
        return -1;
    return findGroupImage(images_, focus_.load(), settings().syncKey, from, count, land, 1);
}

int ImageModel::findPreviousGroupImage(int from, int count, bool land) const
{
    if (viewMode_.load() != 0)
        return -1;
    return findGroupImage(images_, focus_.load(), settings().syncKey, from, count, land, -1);
}

int ImageModel::findNearestSameOrientation(const ImageInfo* image, bool sameStudy) const
{
    const std::vector<ImageInfo*>& list = getImageList();
    const int n = static_cast<int>(list.size());
    if (!image || n == 0)
        return -1;
    const auto comparable = [&](const ImageInfo* other) {
        if (!other)
            return false;
        if (sameStudy && other->getStudy() != image->getStudy())
            return false;
        if (other->getResliceKind() >= 0 || image->getResliceKind() >= 0)
            return false;
        if (other->hasImageOrientation() != image->hasImageOrientation())
            return false;
        return !other->hasImageOrientation() || other->getImagePlane() == image->getImagePlane();
    };
    const int focus = std::clamp(focus_.load(), 0, n - 1);
    for (int i = focus; i < n; ++i)
        if (comparable(list[static_cast<std::size_t>(i)]))
            return i;
    for (int i = focus - 1; i >= 0; --i)
        if (comparable(list[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}
