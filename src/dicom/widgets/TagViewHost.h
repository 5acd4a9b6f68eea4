#pragma once

// What the tag viewer asks of the program around it, kept to what it reads:
// the document it follows (dicom/TagViewDocument.h), the main frame's series
// views, and the image records behind both. The main frame implements the
// frame side; until then tests do.

#include "dicom/TagViewDocument.h"
#include "dicom/TagViewImage.h"

class TagViewFrame {
public:
    virtual ~TagViewFrame() = default;
    // The thumbnail image of the series selected in the thumbnail list
    // (kind 1), the accordion (2) or the palette (3), its index in the
    // series and the series' image count; null when that view, a selection
    // or an image is missing, and for any other kind.
    virtual TagViewImage* getSelectedSeriesImage(int kind, int& index, int& count) = 0;
};
