#pragma once

// The profile line of a stack: the line along which the analysis window
// plots the pixel values, in image coordinates. A press within the grip
// distance of an end moves that end, one near the line moves the whole
// line, any other starts a new line.

#include "util/WinTypes.h"

class ImageInfo;

class AntProfileCurve {
public:
    static constexpr int kGripDistance = 10;
    enum Grip { kNone, kStart, kEnd, kBody };

    void beginAt(const ImageInfo* image, POINT point, bool onSecondImage);
    void dragTo(POINT point);
    // False when no line resulted (both ends on one point).
    bool endAt(POINT point);

    bool hasLine() const { return hasLine_; }
    POINT getStart() const { return start_; }
    POINT getEnd() const { return end_; }
    Grip getGrip() const { return grip_; }
    const ImageInfo* getImage() const { return image_; }

private:
    const ImageInfo* image_ = nullptr;
    bool onSecondImage_ = false;
    bool hasLine_ = false;
    POINT start_{};
    POINT end_{};
    POINT last_{};
    Grip grip_ = kNone;
};
