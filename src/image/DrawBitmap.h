#pragma once

// Drawing device-independent bitmaps into a painter.

#include "util/WinTypes.h"

#include <cstdint>

class DIBImage;
class QPainter;
struct BITMAPINFO;

namespace DrawUtil {

// The whole image stretched into target, rotated by angle degrees about
// centre (the target's centre when null), with grip handles at the corners
// when asked. quality 1 to 8 chooses the interpolation as the GDI+ modes 0
// to 7 (6, nearest neighbour, draws without smoothing); others the default.
void drawBitmap(QPainter* dc, DIBImage* image, const RECT& target, int angle, const POINT* centre, bool handles,
                COLORREF handleColour, int quality);
// The rows (top-down or bottom-up as the header says) at their own size, at
// placement's top-left moved by -origin, rotated by angle about centre (the
// placement's centre when null). On an RGB32 image without a transform
// beyond a translation the pixels are written directly through the colour
// table.
void drawDib(QPainter* dc, POINT origin, const RECT& placement, int angle, const std::uint8_t* bits,
             const BITMAPINFO* info, const POINT* centre);

// The rows stretched into target, smoothed when asked.
void stretchDib(QPainter* dc, const RECT& target, const std::uint8_t* bits, const BITMAPINFO* info, bool smooth);

} // namespace DrawUtil
