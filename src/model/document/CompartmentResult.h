#pragma once

// An analysis result attached to a stack that computes the pixels of the
// stack's images (an ECV or fat-fraction map, a compartment analysis). The
// analysis implements it; a result without a computing module computes
// nothing.

#include <memory>

class ImageInfo;

class CompartmentResult {
public:
    virtual ~CompartmentResult() = default;
    virtual bool hasComputingModule() const = 0;
    // Gives the image its computed pixels (kind: which output); false when
    // it cannot.
    virtual bool computeImage(ImageInfo& image, int kind) = 0;
    // A copy the stack can keep; null when the result cannot be copied.
    virtual std::unique_ptr<CompartmentResult> clone() const { return nullptr; }
    // The value of the result's parameter record the images are computed
    // with.
    virtual void setParameterValue(double value) { (void)value; }
};
