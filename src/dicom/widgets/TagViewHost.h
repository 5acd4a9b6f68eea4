#pragma once

// What the tag viewer asks of the program around it, kept to what it reads:
// the document it follows (the subject of its notifications and the focus
// image of the active stack), the main frame's series views, and the image
// records behind both. The document, the main frame and the image records
// implement these when they exist; until then tests do.

#include "dicom/TagViewImage.h"

#include <cstdint>

class Subject;

class TagViewDocument {
public:
    virtual ~TagViewDocument() = default;
    virtual Subject& getSubject() = 0;
    // The focus image of the active image model, its index there and the
    // model's image count; null without an active model or without images.
    virtual TagViewImage* getFocusImage(int& index, int& count) = 0;
};

class TagViewFrame {
public:
    virtual ~TagViewFrame() = default;
    // The thumbnail image of the series selected in the thumbnail list
    // (kind 1), the accordion (2) or the palette (3), its index in the
    // series and the series' image count; null when that view, a selection
    // or an image is missing, and for any other kind.
    virtual TagViewImage* getSelectedSeriesImage(int kind, int& index, int& count) = 0;
};
