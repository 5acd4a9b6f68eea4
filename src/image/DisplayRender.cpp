#include "image/DisplayRender.h"

#include "image/ColorMapData.h"
#include "image/OpacityData.h"
#include "image/ParallelRows.h"
#include "image/WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace {

int toInt(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, -2147483647.0, 2147483647.0));
}

// The per-value steps of one rendering, full scale 255 or 4095.
template<typename T>
struct Pipeline {
    const util::DisplaySettings& s;
    int full;
    long long lower;
    long long span;

    Pipeline(const util::DisplaySettings& settings, int fullScale)
        : s(settings), full(fullScale), lower(toInt(settings.centre - settings.width / 2)),
          span(toInt(settings.width))
    {
    }

    int curve(int stored) const
    {
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            return s.opacityCurve->lookup8(static_cast<std::uint8_t>(stored));
        } else {
            const std::uint16_t r = s.opacityCurve->lookup16(static_cast<std::uint16_t>(stored), s.bitsStored);
            return s.isSigned ? static_cast<std::int16_t>(r) : r;
        }
    }
    int linear(int v) const
    {
        if (v <= lower)
            return 0;
        if (v >= lower + span)
            return full;
        return static_cast<int>((v - lower) * full / span);
    }
    int sigmoid(int v) const
    {
        return static_cast<int>(full / (std::exp(-4 * (v - s.centre) / s.width) + 1));
    }
    int finish(int e) const
    {
        if (full == 255) {
            if (s.displayLut)
                e = s.displayLut->lookup8(static_cast<std::uint8_t>(e));
            return s.inverted ? 255 - e : e;
        }
        if (s.displayLut)
            e = s.displayLut->lookup16(static_cast<std::uint16_t>(e), 12);
        return s.inverted ? 4095 - e : e;
    }
    bool isBackground(int stored) const
    {
        return (s.hasPaddingLimit && stored <= s.paddingLimit) || (s.hasPaddingValue && stored == s.paddingValue);
    }
    int tableEntry(int index) const { return s.table[std::clamp(index, 0, s.tableSize - 1)]; }
    // One value without colour map or background.
    int value(int stored) const
    {
        if (s.opacityCurve)
            return finish(linear(curve(stored)));
        if (s.table && full == 255)
            return tableEntry(stored + s.indexOffset);
        return finish(s.voiFunction == 1 ? sigmoid(stored) : linear(stored));
    }
    // One sample of a several-sample pixel: the 8-bit window without sigmoid.
    int sample8(int v) const
    {
        if (s.opacityCurve)
            v = curve(v);
        if (s.table)
            return tableEntry(v);
        return finish(linear(v));
    }
};

// Adds per-band counts into the caller's histogram.
class HistogramMerge {
public:
    explicit HistogramMerge(int* histogram) : histogram_(histogram) {}
    void add(const int* counts)
    {
        if (!histogram_)
            return;
        std::lock_guard guard(mutex_);
        for (int i = 0; i < 256; ++i)
            histogram_[i] += counts[i];
    }

private:
    int* histogram_;
    std::mutex mutex_;
};

// Where the plain path (one table lookup per value, one byte per pixel)
// writes.
struct PlainTarget {
    std::uint8_t* data;
    int stride;
    int width;
    int left, right, top, bottom;
    bool mirror;
    int* histogram;
};

// One row of the plain path. Everything the loop reads is a local, so the
// byte stores cannot make the compiler reload it; the histogram is counted
// only when asked.
template<typename T, bool Mirror, bool Count>
void plainRow(const T* __restrict row, std::uint8_t* __restrict out, const std::uint8_t* __restrict table, int left,
              int right, int width, int indexOffset, int last, int* __restrict counts)
{
    for (int x = left; x < right; ++x) {
        const std::uint8_t e = table[std::clamp(static_cast<int>(row[x]) + indexOffset, 0, last)];
        out[Mirror ? width - 1 - x : x] = e;
        if constexpr (Count)
            ++counts[e];
    }
}

// The same for unsigned values that index the table as they are: only the
// upper bound is checked.
template<typename T, bool Mirror, bool Count>
void plainRowUnsigned(const T* __restrict row, std::uint8_t* __restrict out, const std::uint8_t* __restrict table,
                      int left, int right, int width, int last, int* __restrict counts)
{
    for (int x = left; x < right; ++x) {
        const std::uint8_t e = table[std::min(static_cast<int>(row[x]), last)];
        out[Mirror ? width - 1 - x : x] = e;
        if constexpr (Count)
            ++counts[e];
    }
}

template<typename T, bool Mirror, bool Count>
void plainBand(const T* source, int sourceStride, const util::DisplaySettings& settings, const PlainTarget& target,
               int begin, int end, int* counts)
{
    const std::uint8_t* table = settings.table;
    const int last = settings.tableSize - 1, indexOffset = settings.indexOffset;
    const int left = target.left, right = target.right, width = target.width;
    const bool direct = std::is_unsigned_v<T> && indexOffset == 0;
    for (int y = target.top + begin; y < target.top + end; ++y) {
        const T* row = source + static_cast<std::ptrdiff_t>(sourceStride) * y;
        std::uint8_t* out = target.data + static_cast<std::ptrdiff_t>(target.stride) * y;
        if (direct)
            plainRowUnsigned<T, Mirror, Count>(row, out, table, left, right, width, last, counts);
        else
            plainRow<T, Mirror, Count>(row, out, table, left, right, width, indexOffset, last, counts);
    }
}

template<typename T>
void plainRows(const T* source, int sourceStride, const util::DisplaySettings& settings, const PlainTarget& target,
               std::size_t work)
{
    HistogramMerge merge(target.histogram);
    util::parallelRows(target.bottom - target.top, work, [&](int begin, int end) {
        if (!target.histogram) {
            if (target.mirror)
                plainBand<T, true, false>(source, sourceStride, settings, target, begin, end, nullptr);
            else
                plainBand<T, false, false>(source, sourceStride, settings, target, begin, end, nullptr);
            return;
        }
        int counts[256] = {};
        if (target.mirror)
            plainBand<T, true, true>(source, sourceStride, settings, target, begin, end, counts);
        else
            plainBand<T, false, true>(source, sourceStride, settings, target, begin, end, counts);
        merge.add(counts);
    });
}

template<typename T>
bool renderDisplay(const util::SampleBlock<const T>& rows, const util::DisplaySettings& settings,
                   const util::DisplayOutput& target)
{
    const T* source = rows.data;
    const int width = rows.width, height = rows.height, samples = rows.channels, sourceStride = rows.stride;
    std::uint8_t* output = target.data;
    const int outputStride = target.stride, outputBytes = target.bytesPerPixel;
    const RECT& clip = target.clip;
    const bool mirror = target.mirror;
    if (settings.width == 0 || !std::isfinite(settings.width))
        return false;
    if (!source || !output || width <= 0 || height <= 0 || samples < 1 || outputBytes < 1)
        return true;
    const int left = std::clamp(clip.left, 0, width);
    const int right = std::clamp(clip.right, left, width);
    const int top = std::clamp(clip.top, 0, height);
    const int bottom = std::clamp(clip.bottom, top, height);
    if (left >= right || top >= bottom)
        return true;
    const Pipeline<T> p(settings, 255);
    const bool plain = !settings.colorMap && !settings.hasPaddingLimit && !settings.hasPaddingValue &&
                       !settings.opacityCurve && settings.table && samples == 1 && outputBytes == 1;
    const std::size_t work = static_cast<std::size_t>(right - left) * (bottom - top) * samples;
    if (plain) {
        plainRows(source, sourceStride, settings, PlainTarget{output, outputStride, width, left, right, top, bottom,
                                                             mirror, target.histogram},
                  work);
        return true;
    }
    HistogramMerge merge(target.histogram);
    util::parallelRows(bottom - top, work, [&](int begin, int end) {
        int counts[256] = {};
        for (int y = top + begin; y < top + end; ++y) {
            const T* row = source + static_cast<std::ptrdiff_t>(sourceStride) * y;
            std::uint8_t* outRow = output + static_cast<std::ptrdiff_t>(outputStride) * y;
            for (int x = left; x < right; ++x) {
                std::uint8_t* out = outRow + static_cast<std::ptrdiff_t>(mirror ? width - 1 - x : x) * outputBytes;
                if (samples == 1) {
                    const int stored = row[x];
                    if (settings.colorMap) {
                        double value = stored * settings.slope - settings.offset;
                        double mapped = 0;
                        if (settings.mapValue && settings.mapValue(settings.mapContext, stored, &mapped))
                            value = mapped;
                        if (settings.colorMap->apply(out, x, y, width, height, value)) {
                            ++counts[out[0]];
                            continue;
                        }
                    }
                    const int e = p.isBackground(stored) ? settings.background : p.value(stored);
                    std::memset(out, e, static_cast<std::size_t>(outputBytes));
                } else {
                    const T* pixel = row + static_cast<std::ptrdiff_t>(x) * samples;
                    if (!settings.colorLutTable) {
                        for (int k = 0; k < outputBytes; ++k)
                            out[k] = static_cast<std::uint8_t>(p.sample8(pixel[std::min(k, samples - 1)]));
                    } else {
                        int sum = 0;
                        for (int k = 0; k < samples; ++k)
                            sum += p.sample8(pixel[k]);
                        const std::uint8_t* entry = settings.colorLutTable + 4 * std::clamp(sum / samples, 0, 255);
                        for (int k = 0; k < std::min(outputBytes, 3); ++k)
                            out[k] = entry[k];
                    }
                }
                ++counts[out[0]];
            }
        }
        merge.add(counts);
    });
    return true;
}

template<typename T>
bool renderHighBit(const util::SampleBlock<const T>& rows, const util::DisplaySettings& settings,
                   const util::HighBitOutput& target)
{
    const T* source = rows.data;
    const int width = rows.width, height = rows.height, samples = rows.channels, sourceStride = rows.stride;
    std::uint16_t* output = target.data;
    const int outputStride = target.stride;
    const bool mirror = target.mirror;
    if (settings.width == 0 || !std::isfinite(settings.width))
        return false;
    if (!source || !output || width <= 0 || height <= 0 || samples < 1)
        return true;
    const Pipeline<T> p12(settings, 4095);
    // The several-sample colour path windows each sample to 8 bits first,
    // per pixel.
    util::DisplaySettings perPixel = settings;
    perPixel.table = nullptr;
    const Pipeline<T> p8(perPixel, 255);
    util::parallelRows(height, static_cast<std::size_t>(width) * height * samples, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const T* row = source + static_cast<std::ptrdiff_t>(sourceStride) * y;
            std::uint16_t* outRow = output + static_cast<std::ptrdiff_t>(outputStride) * y;
            for (int x = 0; x < width; ++x) {
                int e;
                if (samples == 1) {
                    const int stored = row[x];
                    if (p12.isBackground(stored))
                        e = settings.highBitBackground;
                    else
                        e = p12.finish(settings.opacityCurve   ? p12.linear(p12.curve(stored))
                                       : settings.voiFunction == 1 ? p12.sigmoid(stored)
                                                                   : p12.linear(stored));
                } else {
                    const T* pixel = row + static_cast<std::ptrdiff_t>(x) * samples;
                    int sum = 0;
                    if (settings.colorLutTable) {
                        for (int k = 0; k < samples; ++k)
                            sum += p8.sample8(pixel[k]);
                        const std::uint8_t* entry = settings.colorLutTable + 4 * std::clamp(sum / samples, 0, 255);
                        e = (entry[0] + entry[1] + entry[2]) / 3 * 16;
                    } else {
                        for (int k = 0; k < samples; ++k)
                            sum += pixel[k];
                        const int mean = sum / samples;
                        e = p12.finish(settings.opacityCurve   ? p12.linear(p12.curve(mean))
                                       : settings.voiFunction == 1 ? p12.sigmoid(mean)
                                                                   : p12.linear(mean));
                    }
                }
                outRow[mirror ? width - 1 - x : x] = static_cast<std::uint16_t>(e);
            }
        }
    });
    return true;
}

} // namespace

void util::prepareTable(DisplaySettings& settings, std::uint8_t* table)
{
    fillWindowTable(table, settings.tableSize, settings.centre + settings.indexOffset, settings.width,
                    settings.voiFunction, settings.displayLut, settings.inverted);
    settings.table = table;
}

// The 16-bit forms take one sample per pixel.
template<typename T>
util::SampleBlock<const T> oneSample(const util::SampleBlock<const T>& source)
{
    return {source.data, source.width, source.height, source.stride, 1};
}

bool util::renderDisplay8(const SampleBlock<const std::uint8_t>& source, const DisplaySettings& settings,
                          const DisplayOutput& output)
{
    return renderDisplay(source, settings, output);
}

bool util::renderDisplay16(const SampleBlock<const std::int16_t>& source, const DisplaySettings& settings,
                           const DisplayOutput& output)
{
    return renderDisplay(oneSample(source), settings, output);
}

bool util::renderDisplay16u(const SampleBlock<const std::uint16_t>& source, const DisplaySettings& settings,
                            const DisplayOutput& output)
{
    return renderDisplay(oneSample(source), settings, output);
}

bool util::renderHighBit8(const SampleBlock<const std::uint8_t>& source, const DisplaySettings& settings,
                          const HighBitOutput& output)
{
    return renderHighBit(source, settings, output);
}

bool util::renderHighBit16(const SampleBlock<const std::int16_t>& source, const DisplaySettings& settings,
                           const HighBitOutput& output)
{
    return renderHighBit(oneSample(source), settings, output);
}

bool util::renderHighBit16u(const SampleBlock<const std::uint16_t>& source, const DisplaySettings& settings,
                            const HighBitOutput& output)
{
    return renderHighBit(oneSample(source), settings, output);
}
