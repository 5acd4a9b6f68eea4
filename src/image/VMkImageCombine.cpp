// New stored values of the image classes from one or two other images of the
// same geometry and element type: projections, log-linear synthesis, fat
// fraction and percentages. Results go to the pixel buffer only.

#include "image/VMkImage.h"

#include "image/PixelCombine.h"
#include "image/VMkImage16.h"
#include "image/VMkImage16u.h"
#include "image/VMkImage8.h"
#include "image/VMkImageElements.h"
#include "util/NamedBuffer.h"

#include <cstring>

namespace {

template<typename T>
util::SampleRows<T> sampleRows(const util::LockedRows<T>& rows, double scale, double offset)
{
    const util::SampleView<T>& v = rows.view;
    return {rows.data(), v.width, v.height, v.samples, v.stride, scale, offset};
}

template<typename T>
util::SampleRows<const T> constRows(const util::LockedRows<T>& rows, double scale, double offset)
{
    const util::SampleView<T>& v = rows.view;
    return {v.data, v.width, v.height, v.samples, v.stride, scale, offset};
}

// A copy of the buffer's bytes; empty when it has none.
bool copyBytes(util::IBufferObject* buffer, util::NamedBuffer& out)
{
    util::BufferPtr<std::uint8_t> p(buffer);
    if (!p.get() || p.size() == 0 || !out.allocate(p.size()))
        return false;
    std::memcpy(out.data(), p.get(), p.size());
    return true;
}

} // namespace

bool VMkImage::accumulate(VMkImage* other, int count, AccumulateMode mode, int shift)
{
    if (!other || !sameFormat(*other) || !storage.pixels || !other->storage.pixels)
        return false;
    const bool done = util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            if (!dynamic_cast<const VMkImageT<T>*>(other))
                return false;
            const util::LockedRows<T> source(other->storage.pixels.get(), other->width, other->height,
                                             other->samplesPerPixel);
            const util::LockedRows<T> target(storage.pixels.get(), width, height, samplesPerPixel);
            return source && target &&
                   util::accumulateRows(sampleRows(target, display.rescaleSlope * display.valueFactor, display.valueOffset),
                                        constRows(source, other->display.rescaleSlope * other->display.valueFactor,
                                                  other->display.valueOffset),
                                        count, mode, shift);
        },
        false);
    if (done)
        invalidateRender();
    return done;
}

VMkImage* VMkImage::copyForPair() const
{
    util::NamedBuffer pixels, values;
    if (!copyBytes(storage.pixels.get(), pixels))
        return nullptr;
    const bool withValues = storage.values.get() && copyBytes(storage.values.get(), values);
    // Unnamed images: their buffers share no storage with this one's.
    std::unique_ptr<VMkImage> copy(util::visitElementType(
        *this,
        [](auto type) -> VMkImage* {
            using T = typename decltype(type)::type;
            if constexpr (std::is_same_v<T, std::uint8_t>)
                return new VMkImage8();
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return new VMkImage16();
            else
                return new VMkImage16u();
        },
        static_cast<VMkImage*>(nullptr)));
    if (!copy)
        return nullptr;
    copy->assignPixels({width, height}, *this, &pixels, withValues ? &values : nullptr);
    copy->copyAttributes(*this);
    return copy->hasPixels() ? copy.release() : nullptr;
}

bool VMkImage::setSourcePair(VMkImage* other)
{
    if (!other || !sameFormat(*other))
        return false;
    std::unique_ptr<VMkImage> first(copyForPair()), second(other->copyForPair());
    if (!first || !second)
        return false;
    pairFirst = std::move(first);
    pairSecond = std::move(second);
    return true;
}

bool VMkImage::synthesize(VMkImage* a, VMkImage* b, double ta, double tb, double t, double limit)
{
    if (!a || !b || !storage.pixels || !a->storage.pixels || !b->storage.pixels || a->width != b->width ||
        a->height != b->height || a->samplesPerPixel != b->samplesPerPixel || a->bitsStored != b->bitsStored)
        return false;
    const bool done = util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            if (!dynamic_cast<const VMkImageT<T>*>(a) || !dynamic_cast<const VMkImageT<T>*>(b))
                return false;
            const util::LockedRows<T> ra(a->storage.pixels.get(), a->width, a->height, a->samplesPerPixel);
            const util::LockedRows<T> rb(b->storage.pixels.get(), b->width, b->height, b->samplesPerPixel);
            const util::LockedRows<T> target(storage.pixels.get(), width, height, samplesPerPixel);
            return ra && rb && target &&
                   util::synthesizeRows(sampleRows(target, display.rescaleSlope * display.valueFactor, display.valueOffset),
                                        constRows(ra, a->display.rescaleSlope * a->display.valueFactor, a->display.valueOffset),
                                        constRows(rb, b->display.rescaleSlope * b->display.valueFactor, b->display.valueOffset), ta, tb, t,
                                        limit);
        },
        false);
    if (done)
        invalidateRender();
    return done;
}

bool VMkImage::synthesizeFromPair(double ta, double tb, double t, double limit)
{
    return pairFirst && pairSecond && synthesize(pairFirst.get(), pairSecond.get(), ta, tb, t, limit);
}

bool VMkImage::computeFatFraction(VMkImage* a, bool aSigned, VMkImage* b, bool bSigned)
{
    // Signed 16-bit images only: the fraction is a signed number.
    if (!dynamic_cast<const VMkImage16*>(this) || !a || !b || !storage.pixels || !a->storage.pixels ||
        !b->storage.pixels || a->width != b->width || a->height != b->height ||
        a->samplesPerPixel != b->samplesPerPixel || a->bitsStored != b->bitsStored || a->width != width || a->height != height ||
        a->samplesPerPixel != samplesPerPixel)
        return false;
    bool done = false;
    {
        // 16-bit elements of either kind; the flags tell how to read them.
        const util::LockedRows<std::int16_t> ra(a->storage.pixels.get(), width, height, samplesPerPixel);
        const util::LockedRows<std::int16_t> rb(b->storage.pixels.get(), width, height, samplesPerPixel);
        const util::LockedRows<std::int16_t> target(storage.pixels.get(), width, height, samplesPerPixel);
        done = ra && rb && target &&
               util::fatFractionRows(
                   sampleRows(target, 1, 0),
                   {ra.view.data, aSigned, a->display.rescaleSlope * a->display.valueFactor, a->display.valueOffset},
                   {rb.view.data, bSigned, b->display.rescaleSlope * b->display.valueFactor, b->display.valueOffset});
    }
    if (!done)
        return false;
    display.rescaleSlope = 0.01;
    display.valueOffset = 0;
    invalidateRender();
    return true;
}

bool VMkImage::toPercent(double numerator, double denominator)
{
    double slope = 0;
    const bool done = util::visitElementType(
        *this,
        [&](auto type) {
            using T = typename decltype(type)::type;
            if constexpr (sizeof(T) == 1) {
                return false;
            } else {
                const util::LockedRows<T> target(storage.pixels.get(), width, height, samplesPerPixel);
                return target && util::percentRows(sampleRows(target, display.rescaleSlope * display.valueFactor, display.valueOffset),
                                                   bitsStored, numerator, denominator, slope);
            }
        },
        false);
    if (!done)
        return false;
    display.rescaleSlope = slope;
    display.valueOffset = 0;
    invalidateRender();
    return true;
}
