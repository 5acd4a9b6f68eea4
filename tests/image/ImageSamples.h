#pragma once

// Pixel images of the given stored samples for the tests: rows padded as the
// images hold them, a value buffer when given.

#include "image/VMkImage.h"
#include "util/NamedBuffer.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// Samples of w × h pixels, packed rows, spread into rows of the image stride.
template<typename T>
std::vector<T> padRows(const std::vector<T>& packed, int width, int height, int samples)
{
    const int stride = (samples * width + 3) / 4 * 4;
    std::vector<T> rows(std::size_t(stride) * height, T(0));
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[std::size_t(y) * stride], &packed[std::size_t(y) * width * samples],
                    sizeof(T) * std::size_t(width) * samples);
    return rows;
}

template<typename Image, typename T>
std::unique_ptr<Image> makeImage(int width, int height, int samples, int bitsStored, const std::vector<T>& packed,
                                 const std::vector<T>* values = nullptr)
{
    auto image = std::make_unique<Image>();
    image->setFormat({width, height}, samples, bitsStored, int(sizeof(T) * 8), std::is_signed_v<T>, false);
    const auto fill = [&](const std::vector<T>& from, util::NamedBuffer& to) {
        const std::vector<T> rows = padRows(from, width, height, samples);
        to.allocate(rows.size() * sizeof(T));
        std::memcpy(to.data(), rows.data(), rows.size() * sizeof(T));
    };
    util::NamedBuffer pixels, stored;
    fill(packed, pixels);
    if (values)
        fill(*values, stored);
    image->assignPixels({width, height}, *image, &pixels, values ? &stored : nullptr);
    return image;
}
