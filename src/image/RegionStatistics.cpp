#include "image/RegionStatistics.h"

#include "image/HistogramTable.h"
#include "image/Tolerance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace util {

template<typename T>
double SampleView<T>::pixelValue(int x, int y) const
{
    if (!data || !inside(x, y))
        return outside;
    if (samples == 3 && !firstSampleOnly)
        return (at(x, y, 1) + at(x, y, 0) + at(x, y, 2)) * 0.3333333333333333;
    return at(x, y, 0);
}

template<typename T>
double SampleView<T>::sampleMean(int x, int y) const
{
    if (!data || !inside(x, y) || samples <= 0)
        return outside;
    double sum = 0;
    for (int s = 0; s < samples; ++s)
        sum += at(x, y, s);
    return sum / samples;
}

template<typename T>
bool collectHistogram(const SampleView<T>& view, const RegionUtil& region, int tableRows, int rowOffset,
                      HistogramTable& table)
{
    if (!view.data || view.width <= 0 || view.height <= 0)
        return false;
    RECT bounds;
    region.getClippedBounds(&bounds, 0, 0, view.width, view.height);
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        return false;
    if (!table.init(tableRows, view.samples))
        return false;
    region.forEachSpan(bounds, [&](int y, int x1, int x2) {
        const T* p = view.data + y * view.stride + std::ptrdiff_t(x1) * view.samples;
        for (int x = x1; x < x2; ++x) {
            for (int s = 0; s < view.samples; ++s, ++p) {
                const int row = int(*p) + rowOffset;
                if (row >= 0 && row < tableRows)
                    table.add(row, s);
            }
        }
    });
    return true;
}

void getStatistics(const std::vector<double>& values, double mean, double& max, double& min, double& sd)
{
    max = min = sd = 0;
    if (values.empty())
        return;
    max = *std::max_element(values.begin(), values.end());
    min = *std::min_element(values.begin(), values.end());
    double squares = 0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    sd = std::sqrt(squares / double(values.size()));
}

void getThresholdStats(const std::vector<double>& values, const std::vector<std::pair<double, int>>& slices,
                       bool useThreshold, double threshold, double& area, double& areaAbove, double& product,
                       double& meanAbove)
{
    area = areaAbove = product = meanAbove = 0;
    for (const auto& [pixelArea, count] : slices)
        area += pixelArea * count;
    if (!useThreshold && threshold == 0) {
        areaAbove = area;
        return;
    }
    double sum = 0;
    std::size_t above = 0, next = 0;
    for (const auto& [pixelArea, count] : slices) {
        int aboveHere = 0;
        for (int i = 0; i < count && next < values.size(); ++i, ++next) {
            if (util::compare(values[next], threshold, DBL_EPSILON) > 0) {
                sum += values[next];
                ++aboveHere;
            }
        }
        above += aboveHere;
        areaAbove += pixelArea * aboveHere;
    }
    if (above > 0) {
        meanAbove = sum / double(above);
        product = meanAbove * areaAbove;
    }
}

// The stored types of the image classes.
template struct SampleView<std::uint8_t>;
template struct SampleView<std::int16_t>;
template struct SampleView<std::uint16_t>;
template bool collectHistogram(const SampleView<std::uint8_t>&, const RegionUtil&, int, int, HistogramTable&);
template bool collectHistogram(const SampleView<std::int16_t>&, const RegionUtil&, int, int, HistogramTable&);
template bool collectHistogram(const SampleView<std::uint16_t>&, const RegionUtil&, int, int, HistogramTable&);

} // namespace util
