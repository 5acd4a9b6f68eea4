#pragma once

// The display filters of the volume model (kinds 1 to 12: median, unsharp
// mask, smoothing and sharpening, each in three strengths), as the image
// classes call them for their filtered copy. The volume model installs its
// filters at start-up; until then no kind is known, every call answers false
// and images show their unfiltered values.
//
// A call writes the source filtered by kind into the destination of the same
// layout (rows of (samples × width + 3) / 4 × 4 elements); false for an
// unknown kind (0 or above 12), the destination then unspecified.

#include <cstdint>

namespace util {

struct DisplayFilters {
    bool (*filter8)(const std::uint8_t* source, std::uint8_t* destination, int width, int height, int samples,
                    int kind) = nullptr;
    bool (*filter16s)(const std::int16_t* source, std::int16_t* destination, int width, int height, int samples,
                      int kind) = nullptr;
    bool (*filter16u)(const std::uint16_t* source, std::uint16_t* destination, int width, int height, int samples,
                      int kind) = nullptr;
};

// Installs the filters (copied); null removes them. Called before images are
// drawn.
void setDisplayFilters(const DisplayFilters* filters);

bool applyFilter8(const std::uint8_t* source, std::uint8_t* destination, int width, int height, int samples,
                  int kind);
bool applyFilter16s(const std::int16_t* source, std::int16_t* destination, int width, int height, int samples,
                    int kind);
bool applyFilter16u(const std::uint16_t* source, std::uint16_t* destination, int width, int height, int samples,
                    int kind);

} // namespace util
