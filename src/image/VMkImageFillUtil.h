#pragma once

// The seed fill over the pixels of an image whose value lies within bounds:
// the region tools grow an area of similar values from a seed pixel. The
// value of a pixel is the mean of its stored samples as a real value
// (stored × rescaleSlope × valueFactor − valueOffset). Each bound applies
// only while it is active. The accepted pixels are counted once each, and
// their bounding box (inclusive) widens as they are found.

#include "image/FillUtil.h"

#include <vector>

class VMkImage;

class VMkImageFillUtil : public FillUtil {
public:
    VMkImageFillUtil(const VMkImage* image, double lower, double upper, bool lowerActive, bool upperActive);

    bool isInside(int x, int y) override;
    // floodFill with the seed pixel tested (and counted when accepted) like
    // the others; the fill itself marks it without asking.
    bool fill(std::span<std::uint8_t> mask, const POINT& seed, const SIZE& size);
    // The real value the test compares: 0 without pixels.
    double valueAt(int x, int y) const;

    int getMinX() const { return minX; }
    int getMinY() const { return minY; }
    int getMaxX() const { return maxX; }
    int getMaxY() const { return maxY; }
    int getCount() const { return count; }

private:
    const VMkImage* image;
    double lower;
    double upper;
    bool lowerActive;
    bool upperActive;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    int count = 0;
    // Pixels accepted already: the fill asks about a pixel more than once.
    std::vector<bool> accepted;
};
