#pragma once

// A document object of a study that points at images: a key object
// selection or a structured report. So far the least of it: the image
// records it references, in its order (not owned; the patient tree owns
// them).

#include <vector>

class ImageInfo;

class DocumentObject {
public:
    DocumentObject() = default;
    explicit DocumentObject(std::vector<ImageInfo*> images) : referencedImages(std::move(images)) {}
    virtual ~DocumentObject();

    std::vector<ImageInfo*> referencedImages;
};
