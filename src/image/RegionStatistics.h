#pragma once

// The arithmetic of region statistics over a block of stored samples: the
// values under a region, circle means (from running row sums, so a circle
// mean at every pixel of a region stays cheap), region histograms, and the
// statistics of value lists. The pixel image classes call these with their
// own buffers.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class HistogramTable;
class RegionUtil;

namespace util {

// Rows of stored samples: sample s of pixel (x, y) at y × stride + x ×
// samples + s. outside is the value of a point outside the image.
template<typename T>
struct SampleView {
    const T* data = nullptr;
    int width = 0;
    int height = 0;
    int samples = 1;
    std::ptrdiff_t stride = 0;
    double outside = 0;
    // The pixel value is the first sample also of colour pixels.
    bool firstSampleOnly = false;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    double at(int x, int y, int s) const { return double(data[y * stride + std::ptrdiff_t(x) * samples + s]); }
    // The first sample, or (unless firstSampleOnly) the mean of the three
    // samples of a colour pixel; the outside value outside.
    double pixelValue(int x, int y) const;
    // The mean of all samples; the outside value outside.
    double sampleMean(int x, int y) const;
};

// What a region walk gathers, in the pixel's real value.
struct RegionStats {
    std::vector<double>* values = nullptr;
    int count = 0;
    double sum = 0;
    double max = 0;
    int maxX = 0;
    int maxY = 0;
    bool valid = false;
};

// Walks the region's pixels inside the image (pixels outside it have no
// value and are not counted) and adds value(x, y) of each to the stats.
template<typename ValueOf>
void collectRegion(const RegionUtil& region, int width, int height, ValueOf value, RegionStats& stats);

// The rows and columns of a circle of radius r and diameter d about (cx, cy),
// clamped to the image: rows from cy − r to cy − r + d, in each the columns
// from trunc(cx − h) to round(cx + h) with h = √(r² − (y − cy)²), both ends
// included. visit(y, first, last) for each row that holds columns.
template<typename Visit>
void forEachCircleRow(int width, int height, int cx, int cy, int r, int d, Visit visit);

// Means of pixel values over circles, from running sums of each row (made
// when a circle first reaches the row): one circle costs one step per row
// instead of one per pixel, so a circle mean at every pixel of a region
// stays cheap on large images.
template<typename T>
class CircleMeans {
public:
    explicit CircleMeans(const SampleView<T>& view) : view_(view), rows_(view.data ? std::max(view.height, 0) : 0) {}

    // The mean pixel value of the circle; 0 when r or d is below 1, the
    // circle has no extent or no pixel.
    double mean(int cx, int cy, int r, int d) const
    {
        double sum = 0;
        int n = 0;
        if (rows_.empty())
            return 0;
        forEachCircleRow(view_.width, view_.height, cx, cy, r, d, [&](int y, int first, int last) {
            const std::vector<double>& row = sums(y);
            sum += row[last + 1] - row[first];
            n += last - first + 1;
        });
        return n > 0 ? sum / n : sum;
    }

private:
    const std::vector<double>& sums(int y) const
    {
        std::vector<double>& row = rows_[y];
        if (row.empty()) {
            row.resize(std::size_t(view_.width) + 1);
            for (int x = 0; x < view_.width; ++x)
                row[x + 1] = row[x] + view_.pixelValue(x, y);
        }
        return row;
    }

    SampleView<T> view_;
    // Row y's running sums: entry x is the sum of its first x pixel values.
    mutable std::vector<std::vector<double>> rows_;
};

// The same circle mean read pixel by pixel.
template<typename T>
double circleMeanDirect(const SampleView<T>& view, int cx, int cy, int r, int d)
{
    double sum = 0;
    int n = 0;
    if (!view.data)
        return 0;
    forEachCircleRow(view.width, view.height, cx, cy, r, d, [&](int y, int first, int last) {
        for (int x = first; x <= last; ++x, ++n)
            sum += view.pixelValue(x, y);
    });
    return n > 0 ? sum / n : sum;
}

// Histogram of the stored samples of the region's pixels inside the image
// (the last row and column included); stored value v counts in row v +
// rowOffset, rows outside the table are left out. False when the region has
// no pixel bounds in the image or the table cannot be prepared.
template<typename T>
bool collectHistogram(const SampleView<T>& view, const RegionUtil& region, int tableRows, int rowOffset,
                      HistogramTable& table);

// Maximum, minimum and the population standard deviation about the given
// mean; all 0 for an empty list.
void getStatistics(const std::vector<double>& values, double mean, double& max, double& min, double& sd);

// Areas and mean above a threshold of a value list whose pixels come in
// slices of (area per pixel, pixel count).
void getThresholdStats(const std::vector<double>& values, const std::vector<std::pair<double, int>>& slices,
                       bool useThreshold, double threshold, double& area, double& areaAbove, double& product,
                       double& meanAbove);

} // namespace util

#include "image/RegionUtil.h"

#include <algorithm>
#include <cmath>

template<typename Visit>
void util::forEachCircleRow(int width, int height, int cx, int cy, int r, int d, Visit visit)
{
    if (width <= 0 || height <= 0)
        return;
    const int left = std::clamp(cx - r, 0, width - 1), top = std::clamp(cy - r, 0, height - 1);
    const int right = std::clamp(left + d, 0, width - 1), bottom = std::clamp(top + d, 0, height - 1);
    if (right - left <= 0 || bottom - top <= 0 || d <= 0 || r <= 0)
        return;
    for (int y = top; y <= bottom; ++y) {
        const double q = double(r) * r - double(y - cy) * (y - cy);
        if (q < 0)
            continue;
        const double h = std::sqrt(q);
        const int first = std::max(left, int(std::trunc(cx - h)));
        const int last = std::min(right, int(std::round(cx + h)));
        if (first <= last)
            visit(y, first, last);
    }
}

template<typename ValueOf>
void util::collectRegion(const RegionUtil& region, int width, int height, ValueOf value, RegionStats& stats)
{
    region.forEachSpan({0, 0, width, height}, [&](int y, int x1, int x2) {
        for (int x = x1; x < x2; ++x) {
            const double v = value(x, y);
            if (stats.values)
                stats.values->push_back(v);
            stats.sum += v;
            if (!stats.valid || v > stats.max) {
                stats.max = v;
                stats.maxX = x;
                stats.maxY = y;
            }
            ++stats.count;
            stats.valid = true;
        }
    });
}
