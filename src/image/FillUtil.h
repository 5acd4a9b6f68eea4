#pragma once

// A 4-connected span seed fill into a 1-bit mask. From a seed pixel the area
// grows over every pixel that isInside() accepts; the seed pixel itself is
// marked whether accepted or not. Pending spans wait in a queue that grows as
// the area needs, so areas of any shape fill completely.
//
// Mask layout: one bit per pixel, rows of maskRowBytes(width) bytes (a whole
// number of 32-bit words), row y starting at byte y × rowBytes; pixel x is
// the bit 0x80 >> (x % 8) of byte x / 8 of its row. The caller allocates and
// zeroes it.

#include "util/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class FillUtil {
public:
    FillUtil() = default;
    FillUtil(const FillUtil&) = delete;
    FillUtil& operator=(const FillUtil&) = delete;
    virtual ~FillUtil();

    // Whether pixel (x, y) may join the area; called only for pixels inside
    // the size of the fill, possibly several times for one pixel.
    virtual bool isInside(int x, int y) = 0;

    // Fills the area around the seed into the mask. False, and the mask
    // untouched, when the size is empty, the seed lies outside it or the
    // mask holds fewer than maskBytes(size) bytes.
    bool floodFill(std::span<std::uint8_t> mask, const POINT& seed, const SIZE& size);

    static std::size_t maskRowBytes(int width);
    // Bytes of a mask of the size; 0 for an empty size.
    static std::size_t maskBytes(const SIZE& size);
    static bool isMarked(const std::uint8_t* mask, std::size_t rowBytes, int x, int y)
    {
        return (mask[y * rowBytes + std::size_t(x) / 8] & (0x80 >> (x % 8))) != 0;
    }

protected:
    // Queues the runs of accepted pixels of row y between x1 and x2.
    void pushSpans(int x1, int x2, int y, int parentY);

private:
    struct Span {
        std::int32_t x1;
        std::int32_t x2;
        std::int32_t y;
        std::int32_t parentY;
    };

    std::vector<Span> queue_;
    std::size_t read_ = 0;
};

// A fill whose accepted pixels a function decides.
class FunctionFillUtil : public FillUtil {
public:
    explicit FunctionFillUtil(std::function<bool(int x, int y)> accept) : accept_(std::move(accept)) {}
    bool isInside(int x, int y) override { return accept_(x, y); }

private:
    std::function<bool(int, int)> accept_;
};

// A fill over the set pixels of another mask of the same layout and size.
class MaskFillUtil : public FillUtil {
public:
    MaskFillUtil(const std::uint8_t* source, int width) : source_(source), rowBytes_(maskRowBytes(width)) {}
    bool isInside(int x, int y) override { return isMarked(source_, rowBytes_, x, y); }

private:
    const std::uint8_t* source_;
    std::size_t rowBytes_;
};
