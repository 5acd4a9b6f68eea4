#include "image/ColorMapData.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<ColorMapRange>);

namespace {

// Half away from zero.
int roundHalfAway(double v)
{
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

std::uint8_t channel(COLORREF c, int shift) { return static_cast<std::uint8_t>((c >> shift) & 0xFF); }

} // namespace

ColorMapData::ColorMapData() = default;

ColorMapData::~ColorMapData()
{
    ranges_.release();
}

bool ColorMapData::setSize(int count)
{
    if (count <= 0) {
        ranges_.release();
        count_ = 0;
        return true;
    }
    if (!ranges_.allocate(static_cast<std::size_t>(count) * sizeof(ColorMapRange))) {
        count_ = 0;
        return false;
    }
    count_ = count;
    return true;
}

ColorMapRange* ColorMapData::getEntry(int index) const
{
    return reinterpret_cast<ColorMapRange*>(ranges_.data()) + index;
}

ColorMapData* ColorMapData::clone() const
{
    auto* copy = new ColorMapData;
    if (copy->setSize(count_) && count_ > 0)
        std::memcpy(copy->ranges_.data(), ranges_.data(), static_cast<std::size_t>(count_) * sizeof(ColorMapRange));
    return copy;
}

bool ColorMapData::equals(const ColorMapData* other) const
{
    if (!other || other->count_ != count_)
        return false;
    for (int i = 0; i < count_; ++i) {
        const ColorMapRange& a = *getEntry(i);
        const ColorMapRange& b = *other->getEntry(i);
        if (a.enabled != b.enabled || a.color1 != b.color1 || a.color2 != b.color2 || a.value1 != b.value1
            || a.value2 != b.value2 || a.mask != b.mask)
            return false;
    }
    return true;
}

bool ColorMapData::apply(std::uint8_t* bgr, int x, int y, int width, int /*height*/, double value) const
{
    bool painted = false;
    for (int i = 0; i < count_; ++i) {
        const ColorMapRange& r = *getEntry(i);
        if (!r.enabled)
            continue;
        if (r.mask) {
            if (x < 0 || y < 0 || x >= width)
                continue;
            const std::size_t stride = (static_cast<std::size_t>(width - 1) / 32 + 1) * 4;
            const std::uint8_t byte = r.mask[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8];
            if (!(byte & (0x80 >> (x % 8))))
                continue;
        }
        const bool rising = r.value1 < r.value2;
        if (rising ? (value < r.value1 || value > r.value2) : (value < r.value2 || value > r.value1))
            continue;
        COLORREF color = 0;
        bool exact = true;
        if (rising && value == r.value1)
            color = r.color1;
        else if (value == r.value2)
            color = r.color2;
        else if (value == r.value1)
            color = r.color1;
        else
            exact = false;
        for (int c = 0; c < 3; ++c) {
            const int shift = 8 * c;  // red, green, blue of the colour
            int v = 0;
            if (exact) {
                v = channel(color, shift);
            } else if (rising) {
                const double t = (value - r.value1) / (r.value2 - r.value1);
                const int c1 = channel(r.color1, shift);
                v = c1 + roundHalfAway(t * (channel(r.color2, shift) - c1));
            } else {
                const double t = (value - r.value2) / (r.value1 - r.value2);
                const int c2 = channel(r.color2, shift);
                v = c2 + roundHalfAway(t * (channel(r.color1, shift) - c2));
            }
            bgr[2 - c] = static_cast<std::uint8_t>(v);
        }
        painted = true;
    }
    return painted;
}
