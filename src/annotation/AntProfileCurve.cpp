#include "annotation/AntProfileCurve.h"

#include "annotation/AntShape.h"

#include <algorithm>
#include <cmath>

namespace {

double distance(POINT a, POINT b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

} // namespace

void AntProfileCurve::beginAt(const ImageInfo* image, POINT point, bool onSecondImage)
{
    last_ = point;
    if (hasLine_ && image == image_) {
        if (distance(point, start_) <= kGripDistance) {
            grip_ = kStart;
            return;
        }
        if (distance(point, end_) <= kGripDistance) {
            grip_ = kEnd;
            return;
        }
        if (AntShape::distanceToSegment(point, start_, end_) <= kGripDistance) {
            grip_ = kBody;
            return;
        }
    }
    image_ = image;
    onSecondImage_ = onSecondImage;
    start_ = end_ = point;
    hasLine_ = true;
    grip_ = kEnd;
}

void AntProfileCurve::dragTo(POINT point)
{
    switch (grip_) {
    case kStart:
        start_ = point;
        break;
    case kEnd:
        end_ = point;
        break;
    case kBody:
        start_.x += point.x - last_.x;
        start_.y += point.y - last_.y;
        end_.x += point.x - last_.x;
        end_.y += point.y - last_.y;
        break;
    case kNone:
        break;
    }
    last_ = point;
}

bool AntProfileCurve::endAt(POINT point)
{
    dragTo(point);
    grip_ = kNone;
    return start_.x != end_.x || start_.y != end_.y;
}
