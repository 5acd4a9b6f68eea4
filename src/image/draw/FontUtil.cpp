#include "image/draw/FontUtil.h"

#include "ui/base/FontText.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace MFCUtil {
namespace {

constexpr std::uint8_t kFixedPitch = 1;

void applyDesc(QFont& font, const FontDesc& d)
{
    QFont f{QString::fromStdString(d.faceName)};
    f.setPointSizeF(std::abs(d.height) / 10.0);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(d.weight <= 0 ? 400 : d.weight, 100, 900)));
    f.setItalic(d.italic != 0);
    if ((d.pitchAndFamily & 3) == kFixedPitch)
        f.setFixedPitch(true);
    font = f;
}

} // namespace

bool createFontFromText(QFont& font, std::string_view text)
{
    FontDesc d;
    if (!parseFontText(d, text))
        return false;
    applyDesc(font, d);
    return true;
}

bool createFont(QFont& font, double scale, int size, std::string_view faceName, bool bold, std::uint8_t italic,
                std::uint8_t charSet, std::uint8_t pitchAndFamily)
{
    FontDesc d;
    d.height = static_cast<std::int32_t>(size * scale + 0.5);
    d.weight = bold ? 700 : 400;
    d.italic = italic;
    d.charSet = charSet;
    d.pitchAndFamily = pitchAndFamily;
    d.faceName = limitFaceName(faceName);
    applyDesc(font, d);
    return true;
}

std::string fontToText(const QFont& font, int height)
{
    FontDesc d;
    d.height = height != 0 ? height : -QFontInfo(font).pixelSize();
    d.weight = font.weight();
    d.italic = font.italic() ? 1 : 0;
    d.pitchAndFamily = font.fixedPitch() ? kFixedPitch : 0;
    d.faceName = limitFaceName(font.family().toStdString());
    return formatFontText(d);
}

} // namespace MFCUtil
