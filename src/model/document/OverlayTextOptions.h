#pragma once

// The options of one overlay drawing, filled by the drawer and read by the
// stack's overlay texts: only the image-position items (essentialOnly), the
// masking level of study values (above 0 also hides DICOM elements that are
// not released), the drawer's mode (1 renders at a fixed physical scale) and
// the output pixels per millimetre of that rendering.

struct OverlayTextOptions {
    bool essentialOnly = false;
    int maskLevel = 0;
    int drawerMode = 0;
    double outputPixelsPerMm = 0;
};
