#pragma once

// The histogram regions a stack keeps for its histogram window, drawn with
// the histogram tool on one image: the rectangle (also read as the circle
// inside it), the free line and the polygon. Each records its points in
// image coordinates and the image it was drawn on; the rectangle computes
// the statistics of the pixels inside it.

#include "util/WinTypes.h"

#include <functional>
#include <vector>

class ImageInfo;

class AntHistgram {
public:
    enum Shape { kRect = 0, kCircle = 1, kFree = 2, kPolygon = 3 };

    AntHistgram() = default;
    virtual ~AntHistgram() = default;
    AntHistgram(const AntHistgram&) = delete;
    AntHistgram& operator=(const AntHistgram&) = delete;

    virtual void beginAt(const ImageInfo* image, POINT point, bool onSecondImage);
    virtual void dragTo(POINT point);
    // False when the region came out empty.
    virtual bool endAt(POINT point);
    // Closes a polygon.
    virtual void finish() {}
    virtual bool isClosed() const { return true; }

    const std::vector<POINT>& points() const { return points_; }
    const ImageInfo* getImage() const { return image_; }
    bool isOnSecondImage() const { return onSecondImage_; }
    // The normalised rectangle of the first two points.
    RECT rect() const;

    // The statistics of the pixels inside the rectangle (left and top
    // inside, right and bottom outside); pixelAt answers false outside the
    // image.
    struct Stats {
        long long count = 0;
        double mean = 0;
        double min = 0;
        double max = 0;
    };
    Stats compute(const std::function<bool(int x, int y, double& value)>& pixelAt) const;

protected:
    std::vector<POINT> points_;
    const ImageInfo* image_ = nullptr;
    bool onSecondImage_ = false;
};

// The free-line region: every point of the drag.
class AntFreeLineHistgram : public AntHistgram {
public:
    void beginAt(const ImageInfo* image, POINT point, bool onSecondImage) override;
    void dragTo(POINT point) override;
    bool endAt(POINT point) override;
};

// The polygon region: a vertex a press until the double click closes it.
class AntPolygonHistgram : public AntHistgram {
public:
    void beginAt(const ImageInfo* image, POINT point, bool onSecondImage) override;
    void dragTo(POINT point) override;
    bool endAt(POINT point) override;
    void finish() override;
    bool isClosed() const override { return closed_; }

private:
    bool closed_ = false;
};
