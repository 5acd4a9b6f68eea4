#pragma once

// The curves of a stack's graph windows: one value curve per image it was
// taken from (a time-density or profile curve), in the order they were
// added. The stack owns the list and drops it when its view changes size.

#include <string>
#include <vector>

class ImageInfo;

class CurveDataList {
public:
    struct Curve {
        const ImageInfo* image = nullptr;  // not owned
        std::string label;
        std::vector<double> values;
    };

    virtual ~CurveDataList() = default;

    void add(Curve curve) { curves_.push_back(std::move(curve)); }
    // Adds the curve series the image's data carries (the drawing context
    // is the caller's); true when any was added. No image source of curves
    // is read in this build, so nothing is added.
    bool loadFromImage(const ImageInfo* image, void* context);
    // Forgets the curves of an image that leaves the stack.
    void removeImage(const ImageInfo* image);
    const std::vector<Curve>& curves() const { return curves_; }
    std::size_t size() const { return curves_.size(); }
    bool empty() const { return curves_.empty(); }

private:
    std::vector<Curve> curves_;
};
