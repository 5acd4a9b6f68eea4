#pragma once

// Fonts made from their settings text ("height,weight,italic,charset,
// pitch-and-family,face", the height in tenths of a point) and back. QtGui
// only, so the settings and the drawing below the windows make their fonts
// as the windows do.

#include <cstdint>
#include <string>
#include <string_view>

class QFont;

namespace MFCUtil {

// Makes font from a font text (the height in tenths of a point); false, with
// font unchanged, when the text does not parse.
bool createFontFromText(QFont& font, std::string_view text);
// A font of size (tenths of a point) x scale, rounded half up.
bool createFont(QFont& font, double scale, int size, std::string_view faceName, bool bold, std::uint8_t italic,
                std::uint8_t charSet, std::uint8_t pitchAndFamily);
// The font text of a font. With height 0 its own height in pixels (negative,
// as the character height); callers that read the text back with
// createFontFromText pass the height in tenths of a point.
std::string fontToText(const QFont& font, int height);

} // namespace MFCUtil
