#include "image/FillUtil.h"

FillUtil::~FillUtil() = default;

std::size_t FillUtil::maskRowBytes(int width)
{
    return width > 0 ? (std::size_t(width) - 1) / 32 * 4 + 4 : 0;
}

std::size_t FillUtil::maskBytes(const SIZE& size)
{
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    return maskRowBytes(size.cx) * std::size_t(size.cy);
}

bool FillUtil::floodFill(std::span<std::uint8_t> mask, const POINT& seed, const SIZE& size)
{
    const std::size_t bytes = maskBytes(size);
    if (bytes == 0 || mask.size() < bytes || seed.x < 0 || seed.y < 0 || seed.x >= size.cx || seed.y >= size.cy)
        return false;
    const std::size_t rowBytes = maskRowBytes(size.cx);
    const int width = size.cx, height = size.cy;

    // The queue is a list read from the front; it is compacted when the read
    // part dominates, so memory follows the pending spans, not all spans.
    queue_.clear();
    read_ = 0;
    queue_.push_back({seed.x, seed.x, seed.y, seed.y});
    while (read_ < queue_.size()) {
        const Span span = queue_[read_++];
        if (read_ > 4096 && read_ * 2 > queue_.size()) {
            queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(read_));
            read_ = 0;
        }
        const int y = span.y;
        if (isMarked(mask.data(), rowBytes, span.x1, y))
            continue;
        int right = span.x2;
        while (right < width - 1 && isInside(right + 1, y))
            ++right;
        int left = span.x1;
        while (left > 0 && isInside(left - 1, y))
            --left;
        std::uint8_t* row = mask.data() + std::size_t(y) * rowBytes;
        for (int x = left; x <= right; ++x)
            row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        for (const int next : {y - 1, y + 1}) {
            if (next < 0 || next >= height)
                continue;
            if (span.parentY == next) {
                // The parent row under the record's own columns is filled
                // already; only the overhangs can reach new pixels.
                pushSpans(left, span.x1 - 1, next, y);
                pushSpans(span.x2 + 1, right, next, y);
            } else {
                pushSpans(left, right, next, y);
            }
        }
    }
    queue_.clear();
    queue_.shrink_to_fit();
    read_ = 0;
    return true;
}

void FillUtil::pushSpans(int x1, int x2, int y, int parentY)
{
    while (x1 <= x2) {
        while (x1 < x2 && !isInside(x1, y))
            ++x1;
        if (!isInside(x1, y))
            return;
        const int start = x1;
        while (x1 <= x2 && isInside(x1, y))
            ++x1;
        queue_.push_back({start, x1 - 1, y, parentY});
    }
}
