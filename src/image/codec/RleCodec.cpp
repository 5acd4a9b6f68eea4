// DICOM RLE: a 64-byte header of segment offsets, then one PackBits segment
// per byte plane (the most significant byte of every sample first, samples
// in order).
#include "image/codec/CodecBackends.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Where the bytes of one segment go: count bytes, written step bytes apart
// in rows of rowLength values, rows rowBytes apart. A run is written in
// pieces that end at a row's end, each piece a plain loop (or a memcpy or
// memset when the bytes are adjacent).
class PlaneWriter {
public:
    PlaneWriter(const codec::DecodeTarget& target, std::size_t count, std::size_t rowLength, std::size_t step)
        : row_(target.data), rowBytes_(target.rowBytes), rowLength_(rowLength), step_(step), left_(count)
    {
    }

    bool full() const { return left_ == 0; }

    // Copies up to n bytes of in (fewer when the plane fills first).
    void literal(const std::uint8_t* in, std::size_t n)
    {
        n = std::min(n, left_);
        while (n) {
            const std::size_t k = std::min(n, rowLength_ - x_);
            std::uint8_t* out = row_ + x_ * step_;
            if (step_ == 1) {
                std::memcpy(out, in, k);
            } else {
                for (std::size_t i = 0; i < k; ++i)
                    out[i * step_] = in[i];
            }
            in += k;
            advance(k);
            n -= k;
        }
    }

    // Writes value up to n times (fewer when the plane fills first).
    void repeat(std::uint8_t value, std::size_t n)
    {
        n = std::min(n, left_);
        while (n) {
            const std::size_t k = std::min(n, rowLength_ - x_);
            std::uint8_t* out = row_ + x_ * step_;
            if (step_ == 1) {
                std::memset(out, value, k);
            } else {
                for (std::size_t i = 0; i < k; ++i)
                    out[i * step_] = value;
            }
            advance(k);
            n -= k;
        }
    }

private:
    void advance(std::size_t k)
    {
        left_ -= k;
        x_ += k;
        if (x_ == rowLength_) {
            x_ = 0;
            row_ += rowBytes_;
        }
    }

    std::uint8_t* row_;
    std::size_t rowBytes_;
    std::size_t rowLength_;
    std::size_t step_;
    std::size_t left_;
    std::size_t x_ = 0;
};

// Unpacks one segment into count bytes, written step bytes apart in rows of
// rowLength values. False when the segment ends before count bytes came
// out. A run that goes past the end is cut: encoders pad the last row of an
// odd plane.
bool unpackSegment(const std::uint8_t* in, std::size_t inLength, std::size_t count, const codec::DecodeTarget& target,
                   std::size_t rowLength, std::size_t step)
{
    PlaneWriter plane(target, count, rowLength, step);
    std::size_t pos = 0;
    while (!plane.full()) {
        if (pos >= inLength)
            return false;
        const auto n = static_cast<std::int8_t>(in[pos++]);
        if (n >= 0) {
            const std::size_t literal = std::size_t(n) + 1;
            if (pos + literal > inLength)
                return false;
            plane.literal(in + pos, literal);
            pos += literal;
        } else if (n != -128) {
            if (pos >= inLength)
                return false;
            plane.repeat(in[pos++], std::size_t(1 - n));
        }
    }
    return true;
}

} // namespace

int codec::decodeRle(const std::uint8_t* data, std::size_t length, int width, int height, int samples,
                     int bytesPerSample, const DecodeTarget& target)
{
    if (!data || length < 64 || width <= 0 || height <= 0 || samples <= 0 || bytesPerSample <= 0)
        return kStatusBadHeader;
    const std::uint32_t segments = le32(data);
    if (segments == 0 || segments > 15)
        return kStatusBadHeader;
    if (segments != std::uint32_t(samples * bytesPerSample))
        return kStatusMismatch;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    const std::size_t step = std::size_t(samples) * std::size_t(bytesPerSample);
    if (std::size_t(width) * step > target.rowBytes)
        return kStatusMismatch;
    for (std::uint32_t s = 0; s < segments; ++s) {
        const std::uint32_t start = le32(data + 4 + 4 * s);
        const std::uint32_t end = s + 1 < segments ? le32(data + 8 + 4 * s) : std::uint32_t(std::min<std::size_t>(length, 0xFFFFFFFFu));
        if (start < 64 || start > end || end > length)
            return kStatusBadHeader;
        // Segment s holds byte (bytesPerSample - 1 - s % bytesPerSample) of sample s / bytesPerSample,
        // little-endian in the output.
        const std::size_t sample = s / std::uint32_t(bytesPerSample);
        const std::size_t byte = std::size_t(bytesPerSample) - 1 - s % std::uint32_t(bytesPerSample);
        DecodeTarget plane{target.data + sample * std::size_t(bytesPerSample) + byte, target.rowBytes};
        if (!unpackSegment(data + start, end - start, pixels, plane, std::size_t(width), step))
            return kStatusTruncated;
    }
    return 0;
}
