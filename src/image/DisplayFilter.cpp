#include "image/DisplayFilter.h"

#include <atomic>

namespace {

// Written at start-up before any drawing; read by every filtered copy.
util::DisplayFilters installed;
std::atomic<bool> present{false};

bool knownKind(int kind) { return kind >= 1 && kind <= 12; }

} // namespace

void util::setDisplayFilters(const DisplayFilters* filters)
{
    present.store(false);
    installed = filters ? *filters : DisplayFilters{};
    present.store(filters != nullptr);
}

bool util::applyFilter8(const std::uint8_t* source, std::uint8_t* destination, int width, int height, int samples,
                        int kind)
{
    return knownKind(kind) && present.load() && installed.filter8 &&
           installed.filter8(source, destination, width, height, samples, kind);
}

bool util::applyFilter16s(const std::int16_t* source, std::int16_t* destination, int width, int height,
                          int samples, int kind)
{
    return knownKind(kind) && present.load() && installed.filter16s &&
           installed.filter16s(source, destination, width, height, samples, kind);
}

bool util::applyFilter16u(const std::uint16_t* source, std::uint16_t* destination, int width, int height,
                          int samples, int kind)
{
    return knownKind(kind) && present.load() && installed.filter16u &&
           installed.filter16u(source, destination, width, height, samples, kind);
}
