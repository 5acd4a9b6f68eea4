// Value reads, region values, peaks, line profiles, threshold masks and
// region histograms of the pixel images, over the stored samples of the
// concrete class's element type.

#include "image/VMkImage.h"

#include "image/HistogramTable.h"
#include "image/MappedValueCache.h"
#include "image/RegionStatistics.h"
#include "image/RegionUtil.h"
#include "image/Tolerance.h"
#include "image/VMkImageElements.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool mapStored(const std::vector<RealWorldValueMapping>& mappings, int stored, double* out,
               RealWorldValueMapping::Texts* texts)
{
    for (const RealWorldValueMapping& m : mappings)
        if (m.map(out, stored, texts))
            return true;
    return false;
}

// What the reads of an image need of it.
struct Source {
    util::IBufferObject* pixels;
    util::IBufferObject* values;
    int width;
    int height;
    int samples;
    const std::vector<RealWorldValueMapping>* mappings;
    bool mappable;
};

// The image's buffers locked for one operation. Pixel values and sample
// means come from the value buffer when there is one (its first sample is
// the pixel value), real-world values always from the pixels.
template<typename T>
struct Reader {
    explicit Reader(const Source& s)
        : pixels(s.pixels, s.width, s.height, s.samples), values(s.values, s.width, s.height, s.samples),
          mappings(s.mappings), mappable(s.mappable)
    {
        sampleView = values ? values.view : pixels.view;
        pixelView = sampleView;
        pixelView.firstSampleOnly = bool(values);
    }

    bool ready() const { return bool(pixels); }
    int width() const { return pixels.view.width; }
    int height() const { return pixels.view.height; }

    // The mean real-world value over the samples of the pixel.
    bool mappedMean(int x, int y, double& out) const
    {
        const util::SampleView<T>& v = pixels.view;
        if (!mappable || !v.data || v.samples <= 0)
            return false;
        double sum = 0;
        for (int s = 0; s < v.samples; ++s) {
            double m = 0;
            if (!mapStored(*mappings, int(v.inside(x, y) ? v.at(x, y, s) : v.outside), &m, nullptr))
                return false;
            sum += m;
        }
        out = sum / v.samples;
        return true;
    }

    util::LockedRows<T> pixels;
    util::LockedRows<T> values;
    util::SampleView<T> sampleView;
    util::SampleView<T> pixelView;
    const std::vector<RealWorldValueMapping>* mappings;
    bool mappable;
};

// Pixels of a circle inside the image.
int circlePixels(int width, int height, int cx, int cy, int r, int d)
{
    int n = 0;
    util::forEachCircleRow(width, height, cx, cy, r, d, [&](int, int first, int last) { n += last - first + 1; });
    return n;
}

// The mean real value of a circle from a mean pixel value; 0 without pixels.
double realCircleMean(double meanPixel, int pixels, double scale, double offset)
{
    return pixels > 0 ? meanPixel * scale - offset : 0;
}

struct PeakRequest {
    int kind = 0;
    int radius = 0;
    int diameter = 0;
    double factor = 1;
};

// One list of a region walk with its sum, largest value and peak.
struct Gathered {
    std::vector<double> values;
    double sum = 0;
    double max = 0;
    int maxX = 0;
    int maxY = 0;
    double peak = 0;
    bool peakSet = false;

    void add(double v, int x, int y)
    {
        if (values.empty() || v > max) {
            max = v;
            maxX = x;
            maxY = y;
        }
        values.push_back(v);
        sum += v;
    }
    void offerPeak(double v)
    {
        if (!peakSet || v > peak)
            peak = v;
        peakSet = true;
    }
};

// The real values of a region's pixels and, while every pixel maps, their
// real-world values.
struct Collected {
    Gathered real;
    Gathered mapped;
    bool mapping = false;

    bool useMapped() const { return mapping && mapped.values.size() == real.values.size(); }
    const Gathered& result() const { return useMapped() ? mapped : real; }
    void deliver(std::vector<double>& values, double& sum) const
    {
        const Gathered& g = result();
        values.insert(values.end(), g.values.begin(), g.values.end());
        sum += g.sum;
    }
};

// Walks the region's pixels inside the image, value(x, y) giving each
// pixel's real value, with the peak of the request.
template<typename T, typename Value>
Collected walkRegion(const VMkImage& image, const Reader<T>& reader, const RegionUtil& region, Value value,
                     const PeakRequest& peak, double scale, double offset)
{
    Collected c;
    c.mapping = reader.mappable;
    const int w = reader.width(), h = reader.height(), r = peak.radius, d = peak.diameter;
    const double start = (r < 1 || d < 1) ? 0.0 : std::numeric_limits<double>::lowest();
    c.real.peak = c.mapped.peak = start;
    std::optional<util::CircleMeans<T>> means;
    if (peak.kind == 2)
        means.emplace(reader.pixelView);
    MappedValueCache cache(&image);
    region.forEachSpan({0, 0, w, h}, [&](int y, int x1, int x2) {
        for (int x = x1; x < x2; ++x) {
            c.real.add(value(x, y), x, y);
            double m = 0;
            if (c.mapping && reader.mappedMean(x, y, m))
                c.mapped.add(m, x, y);
            else
                c.mapping = false;
            if (peak.kind != 2)
                continue;
            c.real.offerPeak(realCircleMean(means->mean(x, y, r, d), circlePixels(w, h, x, y, r, d), scale, offset));
            if (c.mapping && image.getCircleMappedMean(m, x, y, r, d, w, h, cache))
                c.mapped.offerPeak(m);
        }
    });
    if (peak.kind == 1 && d >= 1 && !c.real.values.empty()) {
        c.real.peak = image.getCircleMean(c.real.maxX, c.real.maxY, r, d, peak.factor);
        double m = 0;
        if (c.useMapped() && image.getCircleMappedMean(m, c.mapped.maxX, c.mapped.maxY, r, d, w, h, cache))
            c.mapped.peak = m;
    }
    return c;
}

enum class ValueKind { Pixel, SampleMean };

bool buildPolygon(RegionUtil& region, const std::vector<POINT>& vertices, const POINT& offset)
{
    if (vertices.size() < 3)
        return false;
    std::vector<POINT> moved(vertices);
    for (POINT& p : moved) {
        p.x += offset.x;
        p.y += offset.y;
    }
    return region.addPolygon(moved, 0, {0, 0});
}

RECT normalized(const RECT& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

} // namespace

#define QX_IMAGE_SOURCE                                                                                           \
    Source                                                                                                        \
    {                                                                                                             \
        storage.pixels.get(), storage.values.get(), width, height, samplesPerPixel, &display.realWorldMappings,         \
            !display.valuesMapped && !display.realWorldMappings.empty()                                                           \
    }

// Value reads -------------------------------------------------------------------

double VMkImage::getStoredValueUnchecked(int x, int y, int sample) const
{
    // The checked read gives the same value for every valid argument and
    // stays inside the buffer for the others.
    return getStoredValue(x, y, sample);
}

bool VMkImage::countStoredValues(HistogramTable& table, int offset) const
{
    if (!storage.pixels || table.rows <= 0)
        return false;
    util::IBufferObject* buffer = storage.values.get() ? storage.values.get() : storage.pixels.get();
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const util::LockedRows<T> rows(buffer, width, height, samplesPerPixel);
            if (!rows)
                return false;
            const auto& view = rows.view;
            const unsigned limit = static_cast<unsigned>(table.rows);
            std::vector<int> counts(limit, 0);
            if (view.samples == 1) {
                // Two partial counts: neighbours of the same value do not
                // wait for each other's increment.
                std::vector<int> odd(limit, 0);
                for (int y = 0; y < view.height; ++y) {
                    const T* row = view.data + std::size_t(y) * std::size_t(view.stride);
                    int x = 0;
                    for (; x + 1 < view.width; x += 2) {
                        const unsigned a = static_cast<unsigned>(int(row[x]) + offset);
                        const unsigned b = static_cast<unsigned>(int(row[x + 1]) + offset);
                        if (a < limit)
                            ++counts[a];
                        if (b < limit)
                            ++odd[b];
                    }
                    if (x < view.width)
                        if (const unsigned a = static_cast<unsigned>(int(row[x]) + offset); a < limit)
                            ++counts[a];
                }
                for (unsigned i = 0; i < limit; ++i)
                    counts[i] += odd[i];
            } else {
                for (int y = 0; y < view.height; ++y) {
                    const T* row = view.data + std::size_t(y) * std::size_t(view.stride);
                    for (int x = 0; x < view.width; ++x) {
                        const unsigned at =
                            static_cast<unsigned>(int(row[std::size_t(x) * std::size_t(view.samples)]) + offset);
                        if (at < limit)
                            ++counts[at];
                    }
                }
            }
            table.addRowCounts(counts.data(), 0);
            return true;
        },
        false);
}

double VMkImage::getPixelValue(int x, int y) const
{
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(QX_IMAGE_SOURCE);
            return reader.pixelView.pixelValue(x, y);
        },
        0.0);
}

bool VMkImage::getRealWorldValue(double* out, int x, int y, int sample, RealWorldValueMapping::Texts* texts) const
{
    if (!storage.pixels || display.valuesMapped || !out)
        return false;
    const int stored = util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const util::LockedRows<T> pixels(storage.pixels.get(), width, height, samplesPerPixel);
            const util::SampleView<T>& v = pixels.view;
            if (!v.data || !v.inside(x, y) || sample < 0 || sample >= v.samples)
                return int(util::outsideValue<T>());
            return int(v.at(x, y, sample));
        },
        0);
    return mapStored(display.realWorldMappings, stored, out, texts);
}

bool VMkImage::getRealWorldValue(double* out, int x, int y, int sample, std::string* label,
                                 std::string* explanation, std::string* unitsCode, std::string* unitsMeaning) const
{
    RealWorldValueMapping::Texts texts;
    if (!getRealWorldValue(out, x, y, sample, &texts))
        return false;
    const std::pair<std::string*, std::string*> fields[] = {{label, &texts.label},
                                                            {explanation, &texts.explanation},
                                                            {unitsCode, &texts.unitsCode},
                                                            {unitsMeaning, &texts.unitsMeaning}};
    for (const auto& [target, text] : fields)
        if (target)
            *target = std::move(*text);
    return true;
}

bool VMkImage::getMappedMean(double& out, int x, int y) const
{
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(QX_IMAGE_SOURCE);
            return reader.mappedMean(x, y, out);
        },
        false);
}

// Region histograms ------------------------------------------------------------

bool VMkImage::collectRegionHistogram(HistogramTable* table, RegionKind kind, const RECT* rect,
                                      const std::vector<POINT>* points, int angle, const POINT* centre) const
{
    if (!table || !storage.pixels)
        return false;
    RECT area = rect ? normalized(*rect) : RECT{0, 0, 0, 0};
    if (area.right == area.left || area.bottom == area.top)
        area = {0, 0, width, height};
    const POINT about = centre ? *centre : POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    RegionUtil region;
    bool built = false;
    if (kind == RegionKind::Rectangle)
        built = region.addRect(area, angle, about);
    else if (kind == RegionKind::Ellipse)
        built = region.addEllipse(area, angle, about);
    else if ((kind == RegionKind::Polygon || kind == RegionKind::PolygonAlternate) && points)
        built = region.addPolygon(*points, angle, about);
    if (!built)
        return false;
    const int bits = std::clamp(bitsStored, 1, 16);
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const util::LockedRows<T> pixels(storage.pixels.get(), width, height, samplesPerPixel);
            if (sizeof(T) == 1)
                return util::collectHistogram(pixels.view, region, 256, 0, *table);
            const int rows = 1 << bits;
            return util::collectHistogram(pixels.view, region, rows, std::is_signed_v<T> ? rows / 2 : 0, *table);
        },
        false);
}

bool VMkImage::collectShapeHistogram(HistogramTable* table, bool ellipse, const RECT* rect, int angle,
                                     const POINT* centre) const
{
    return collectRegionHistogram(table, ellipse ? RegionKind::Ellipse : RegionKind::Rectangle, rect, nullptr, angle, centre);
}

// Value collectors ---------------------------------------------------------------

namespace {

// Runs a walk of the region over the image's values of the kind: the pixel
// value or the sample mean, as real values with the factor.
template<typename Deliver>
bool collectValues(const VMkImage& image, const Source& source, const RegionUtil& region, ValueKind kind,
                   double slope, double factor, double offset, const PeakRequest& peak, Deliver deliver)
{
    return util::visitElementType(
        image,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(source);
            if (!reader.ready())
                return false;
            const double scale = slope * factor;
            const auto value = [&](int x, int y) {
                const double m = kind == ValueKind::Pixel ? reader.pixelView.pixelValue(x, y)
                                                          : reader.sampleView.sampleMean(x, y);
                return m * scale - offset;
            };
            deliver(walkRegion(image, reader, region, value, peak, scale, offset));
            return true;
        },
        false);
}

// collectValues appending to a value list (and a count), with the peak.
bool collectList(const VMkImage& image, const Source& source, const RegionUtil& region, ValueKind kind, double slope,
                 double offset, const PeakRequest& request, std::vector<double>& values, double& sum, double& peak,
                 int* count)
{
    return collectValues(image, source, region, kind, slope, request.factor, offset, request, [&](const Collected& c) {
        c.deliver(values, sum);
        // Pixels outside the image have no value and are not counted.
        if (count)
            *count += int(c.result().values.size());
        peak = c.result().peak;
    });
}

} // namespace

bool VMkImage::collectEllipseValues(std::vector<double>& values, double& sum, const RECT& rect, int angle,
                                    const POINT& centre) const
{
    double peak = 0;
    return collectEllipseValuesWithPeak(values, sum, peak, rect, angle, centre, {});
}

bool VMkImage::collectEllipseStats(double x, double y, double w, double h, double angle, const double centre[2],
                                   std::optional<double> factor, util::RegionStats& stats) const
{
    RegionUtil region;
    if (!storage.pixels || !region.setEllipse(x, y, w, h, angle, centre))
        return false;
    const double f = factor.value_or(display.valueFactor);
    return collectValues(*this, QX_IMAGE_SOURCE, region, ValueKind::Pixel, display.rescaleSlope, f, display.valueOffset, {},
                         [&](const Collected& c) {
                             const Gathered& g = c.result();
                             if (stats.values)
                                 stats.values->insert(stats.values->end(), g.values.begin(), g.values.end());
                             stats.count += int(g.values.size());
                             stats.sum += g.sum;
                             if (g.values.empty())
                                 return;
                             if (g.max > stats.max) {
                                 stats.max = g.max;
                                 stats.maxX = g.maxX;
                                 stats.maxY = g.maxY;
                             }
                             stats.valid = true;
                         });
}

bool VMkImage::collectEllipseValuesWithPeak(std::vector<double>& values, double& sum, double& peak, const RECT& rect,
                                            int angle, const POINT& centre, const RegionPeak& p) const
{
    RegionUtil region;
    if (!storage.pixels || !region.addEllipse(rect, angle, centre))
        return false;
    return collectList(*this, QX_IMAGE_SOURCE, region, ValueKind::Pixel, display.rescaleSlope, display.valueOffset,
                       {p.kind, p.radius, p.diameter, p.factor.value_or(display.valueFactor)}, values, sum, peak, nullptr);
}

bool VMkImage::collectRectValues(std::vector<double>& values, double& sum, const RECT& rect, int angle,
                                 const POINT& centre) const
{
    double peak = 0;
    return collectRectValuesWithPeak(values, sum, peak, rect, angle, centre, {});
}

bool VMkImage::collectRectValuesWithPeak(std::vector<double>& values, double& sum, double& peak, const RECT& rect,
                                         int angle, const POINT& centre, const RegionPeak& p) const
{
    RegionUtil region;
    if (!storage.pixels || !region.addRect(rect, angle, centre))
        return false;
    return collectList(*this, QX_IMAGE_SOURCE, region, ValueKind::SampleMean, display.rescaleSlope, display.valueOffset,
                       {p.kind, p.radius, p.diameter, p.factor.value_or(display.valueFactor)}, values, sum, peak, nullptr);
}

bool VMkImage::collectPolygonValues(std::vector<double>& values, int& count, double& sum,
                                    const std::vector<POINT>& vertices, const POINT& offset) const
{
    double peak = 0;
    return collectPolygonValuesWithPeak(values, count, sum, peak, vertices, offset, {});
}

bool VMkImage::collectPolygonValuesWithPeak(std::vector<double>& values, int& count, double& sum, double& peak,
                                            const std::vector<POINT>& vertices, const POINT& offset,
                                            const RegionPeak& p) const
{
    RegionUtil region;
    if (!storage.pixels || !buildPolygon(region, vertices, offset))
        return false;
    return collectList(*this, QX_IMAGE_SOURCE, region, ValueKind::SampleMean, display.rescaleSlope, display.valueOffset,
                       {p.kind, p.radius, p.diameter, p.factor.value_or(display.valueFactor)}, values, sum, peak, &count);
}

// Maxima, circle means, profiles and masks ------------------------------------------

namespace {

// The largest of value(x, y) over the region's pixels inside the image.
template<typename Value>
bool regionMax(const RegionUtil& region, int width, int height, Value value, double& max, bool first)
{
    bool taken = false;
    region.forEachSpan({0, 0, width, height}, [&](int y, int x1, int x2) {
        for (int x = x1; x < x2; ++x) {
            const double v = value(x, y);
            if ((first && !taken) || v > max)
                max = v;
            taken = true;
        }
    });
    return taken;
}

} // namespace

bool VMkImage::getEllipseMax(double& max, const RECT& rect, int angle, const POINT& centre, bool first) const
{
    RegionUtil region;
    if (!storage.pixels || !region.addEllipse(rect, angle, centre))
        return false;
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(QX_IMAGE_SOURCE);
            return reader.ready() &&
                   regionMax(region, width, height, [&](int x, int y) { return reader.pixelView.pixelValue(x, y); },
                             max, first);
        },
        false);
}

bool VMkImage::getRectMax(double& max, const RECT& rect, int angle, const POINT& centre, bool first) const
{
    const RECT r = normalized(rect);
    const RECT clamped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
    RegionUtil region;
    if (!storage.pixels || !region.addRect(clamped, angle, centre))
        return false;
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(QX_IMAGE_SOURCE);
            const util::SampleView<T>& v = reader.sampleView;
            return reader.ready() && regionMax(
                                         region, width, height,
                                         [&](int x, int y) { return v.sampleMean(x, y) * v.samples; }, max, first);
        },
        false);
}

double VMkImage::getCircleMean(int cx, int cy, int radius, int diameter, double factor) const
{
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(QX_IMAGE_SOURCE);
            if (!reader.ready())
                return 0.0;
            const double mean = util::circleMeanDirect(reader.pixelView, cx, cy, radius, diameter);
            return realCircleMean(mean, circlePixels(width, height, cx, cy, radius, diameter),
                                  display.rescaleSlope * factor, display.valueOffset);
        },
        0.0);
}

bool VMkImage::getCircleMappedMean(double& out, int cx, int cy, int radius, int diameter, int limitWidth,
                                   int limitHeight, MappedValueCache& cache) const
{
    double sum = 0;
    int n = 0;
    bool mapped = true;
    util::forEachCircleRow(limitWidth, limitHeight, cx, cy, radius, diameter, [&](int y, int first, int last) {
        for (int x = first; x <= last && mapped; ++x, ++n) {
            double v = 0;
            mapped = cache.get(v, x, y);
            sum += v;
        }
    });
    if (!mapped)
        return false;
    out = n > 0 ? sum / n : sum;
    return true;
}

bool VMkImage::collectLineProfile(std::vector<double>& values, double& sum, const double start[2],
                                  const double end[2], double scale) const
{
    if (!storage.pixels || !(scale > 0) || !std::isfinite(scale))
        return false;
    const double dx = end[0] - start[0], dy = end[1] - start[1];
    const double points = std::hypot(dx, dy) / scale;
    if (!std::isfinite(points) || points > double(std::numeric_limits<int>::max()))
        return false;
    const int n = int(points);
    const double x0 = start[0] / scale, y0 = start[1] / scale;
    const double sx = n > 0 ? dx / scale / n : 0, sy = n > 0 ? dy / scale / n : 0;
    const double realScale = display.rescaleSlope * display.valueFactor;
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(QX_IMAGE_SOURCE);
            if (!reader.ready())
                return false;
            const util::SampleView<T>& v = reader.sampleView;
            for (int i = 0; i < n; ++i) {
                const double x = x0 + i * sx, y = y0 + i * sy;
                const double fx0 = std::floor(x), fy0 = std::floor(y);
                if (!(fx0 >= 0 && fy0 >= 0 && fx0 < width && fy0 < height))
                    continue;
                const int ix = int(fx0), iy = int(fy0);
                const double fx = x - ix, fy = y - iy;
                const bool alongX = fx != 0 && ix < width - 1, alongY = fy != 0 && iy < height - 1;
                double mean = 0;
                for (int s = 0; s < v.samples; ++s) {
                    const double a = v.at(ix, iy, s);
                    double value = a;
                    if (alongX && alongY) {
                        const double top = a + (v.at(ix + 1, iy, s) - a) * fx;
                        const double below = v.at(ix, iy + 1, s) + (v.at(ix + 1, iy + 1, s) - v.at(ix, iy + 1, s)) * fx;
                        value = top + (below - top) * fy;
                    } else if (alongX) {
                        value = a + (v.at(ix + 1, iy, s) - a) * fx;
                    } else if (alongY) {
                        value = a + (v.at(ix, iy + 1, s) - a) * fy;
                    }
                    mean += value;
                }
                const double real = mean / v.samples * realScale - display.valueOffset;
                values.push_back(real);
                sum += real;
            }
            return true;
        },
        false);
}

bool VMkImage::makeThresholdMask(const RECT& rect, int angle, const POINT& centre, std::optional<double> factor,
                                 std::size_t rowBytes, std::span<std::uint8_t> mask, double threshold,
                                 int& count) const
{
    RegionUtil region;
    if (!storage.pixels || width <= 0 || height <= 0 || rowBytes < (std::size_t(width) + 7) / 8 ||
        mask.size() / rowBytes < std::size_t(height) || !region.addEllipse(rect, angle, centre))
        return false;
    const double scale = display.rescaleSlope * factor.value_or(display.valueFactor);
    return util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            const Reader<T> reader(QX_IMAGE_SOURCE);
            if (!reader.ready())
                return false;
            // Pixels outside the image have no place in the mask.
            region.forEachSpan({0, 0, width, height}, [&](int y, int x1, int x2) {
                for (int x = x1; x < x2; ++x) {
                    double v = 0;
                    if (!reader.mappedMean(x, y, v))
                        v = reader.pixelView.pixelValue(x, y) * scale - display.valueOffset;
                    if (util::compare(v, threshold, DBL_EPSILON) > 0) {
                        mask[std::size_t(y) * rowBytes + std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
                        ++count;
                    }
                }
            });
            return true;
        },
        false);
}

#undef QX_IMAGE_SOURCE
