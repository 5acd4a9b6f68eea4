#pragma once

// A presentation chosen in the presentation dialog: either it carries a
// layout of its own, or it names a study and holds its display items, one
// per pane (what the pane shows), and may hold a presentation part that
// the document keeps while it is shown. So far the least of it.

#include "dicom/document/DocumentObject.h"

#include <memory>
#include <vector>

class StudyInfo;

class PresentationObject {
public:
    // What one pane shows: the images of the item (not owned).
    struct DisplayItem {
        std::vector<ImageInfo*> images;
    };

    PresentationObject() = default;
    virtual ~PresentationObject();

    bool hasOwnLayout = false;
    StudyInfo* study = nullptr;  // not owned
    std::vector<DisplayItem> items;
    std::shared_ptr<DocumentObject> presentationPart;
};
