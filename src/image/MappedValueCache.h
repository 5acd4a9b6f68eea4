#pragma once

// Real-world values of pixels of one image already read, so that overlapping
// circles read the mapping of each pixel once.

#include <map>
#include <optional>
#include <utility>

class VMkImage;

class MappedValueCache {
public:
    explicit MappedValueCache(const VMkImage* image) : image_(image) {}

    // The mean real-world value of pixel (x, y); false when it does not map.
    bool get(double& out, int x, int y);
    const VMkImage* image() const { return image_; }

private:
    const VMkImage* image_;
    // Ordered by x, then y; empty for a pixel that does not map.
    std::map<std::pair<int, int>, std::optional<double>> values_;
};
