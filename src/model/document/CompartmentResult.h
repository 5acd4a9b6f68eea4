#pragma once

// An analysis result attached to a stack that computes the pixels of the
// stack's images (an ECV or fat-fraction map, a compartment analysis). The
// analysis implements it; a result without a computing module computes
// nothing.

class ImageInfo;

class CompartmentResult {
public:
    virtual ~CompartmentResult() = default;
    virtual bool hasComputingModule() const = 0;
    // Gives the image its computed pixels (kind: which output); false when
    // it cannot.
    virtual bool computeImage(ImageInfo& image, int kind) = 0;
};
