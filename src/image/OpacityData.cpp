#include "image/OpacityData.h"

#include "image/draw/GdiPainter.h"
#include "util/WinTypes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::uint32_t maxOf(std::uint32_t bits) { return (std::uint32_t(1) << bits) - 1; }

std::size_t entryBytesOf(std::uint32_t bits) { return bits <= 8 ? 1 : 2; }

} // namespace

OpacityData::OpacityData() = default;

OpacityData::~OpacityData()
{
    clear();
}

void OpacityData::clear()
{
    name_.clear();
    kind_ = Empty;
    gamma_ = 0;
    count_ = 0;
    bits_ = 0;
    if (!storage_.isBorrowed())
        storage_.allocate(0);
    data_ = nullptr;
    tableSize_ = 0;
    tableBase_ = 0;
}

OpacityData* OpacityData::clone() const
{
    auto* copy = new OpacityData;
    copy->name_ = name_;
    copy->kind_ = kind_;
    copy->gamma_ = gamma_;
    copy->count_ = count_;
    copy->bits_ = bits_;
    copy->firstMapped_ = firstMapped_;
    copy->scale_ = scale_;
    copy->hasWindow = hasWindow;
    copy->windowCenter = windowCenter;
    copy->windowWidth = windowWidth;
    if (data_ && copy->storage_.copyFrom(const_cast<util::DataBuffer<std::uint8_t>&>(storage_))) {
        copy->data_ = copy->storage_.elements();
        copy->tableSize_ = tableSize_;
        copy->tableBase_ = tableBase_;
    }
    return copy;
}

bool OpacityData::allocateTable(std::size_t entries)
{
    if (!data_) {
        if (!storage_.allocate(entries * entryBytesOf(bits_)))
            return false;
        data_ = storage_.elements();
        tableSize_ = entries;
    }
    return tableSize_ == entries;
}

std::uint16_t OpacityData::entry(std::size_t index) const
{
    if (!data_ || tableSize_ == 0)
        return 0;
    index = std::min(index, tableSize_ - 1);
    if (bits_ <= 8)
        return data_[index];
    return static_cast<std::uint16_t>(data_[2 * index] | (data_[2 * index + 1] << 8));
}

void OpacityData::setEntry(std::size_t index, std::uint32_t value)
{
    value = std::min(value, maxOf(bits_));
    if (bits_ <= 8) {
        data_[index] = static_cast<std::uint8_t>(value);
    } else {
        data_[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
        data_[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
    }
}

std::uint32_t OpacityData::descriptorCount(std::uint16_t stored)
{
    return stored == 0 ? 65536u : stored;
}

std::int32_t OpacityData::descriptorFirstMapped(std::uint16_t stored, bool signedPixels)
{
    return signedPixels ? static_cast<std::int16_t>(stored) : static_cast<std::int32_t>(stored);
}

bool OpacityData::buildFromLut(std::uint32_t count, std::int32_t firstMapped, std::uint32_t bits,
                               const std::uint8_t* lutData, std::size_t length, const std::string& explanation)
{
    if (count == 0 || bits == 0 || count > 65536)
        return false;
    name_ = explanation;
    gamma_ = 0;
    count_ = count;
    bits_ = bits;
    firstMapped_ = firstMapped;
    kind_ = DicomLut;
    scale_ = 1.0;
    if (bits > 16 || !lutData)
        return false;
    bool words = false;
    if (length >= 2 * std::size_t(count))
        words = true;
    else if (bits > 8 || length < count)
        return false;
    // The table covers the inputs from 0 (or the first mapped value when it
    // is negative) to the last mapped one or 2^bits - 1, whichever is larger.
    const std::int64_t base = std::min<std::int64_t>(0, firstMapped);
    const std::int64_t end = std::max<std::int64_t>(std::int64_t(1) << bits, std::int64_t(firstMapped) + count);
    const auto entries = static_cast<std::size_t>(end - base);
    if (data_ && (tableBase_ != base || tableSize_ != entries))
        return false;
    tableBase_ = static_cast<std::int32_t>(base);
    if (!allocateTable(entries))
        return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::int64_t input = base + static_cast<std::int64_t>(i);
        const std::int64_t offset = std::clamp<std::int64_t>(input - firstMapped, 0, std::int64_t(count) - 1);
        const auto at = static_cast<std::size_t>(offset);
        const std::uint32_t raw = words ? std::uint32_t(lutData[2 * at] | (lutData[2 * at + 1] << 8)) : lutData[at];
        const double scaled = std::trunc(std::min<double>(raw, maxOf(bits)) * scale_);
        setEntry(i, scaled <= 0 ? 0u : static_cast<std::uint32_t>(scaled));
    }
    return true;
}

std::unique_ptr<OpacityData> OpacityData::createFromTable(const std::uint8_t* table, std::size_t length)
{
    auto lut = std::make_unique<OpacityData>();
    if (!lut->buildFromLut(256, 0, 8, table, length, {}))
        return nullptr;
    return lut;
}

std::uint16_t OpacityData::lutValue(std::int32_t input) const
{
    const std::int64_t index = std::max<std::int64_t>(0, std::int64_t(input) - tableBase_);
    return entry(static_cast<std::size_t>(index));
}

int OpacityData::windowFunctionOf(const std::string& name)
{
    std::string upper;
    for (char c : name)
        if (c != ' ')
            upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper.empty() || upper == "LINEAR")
        return Linear;
    if (upper == "LINEAR_EXACT")
        return LinearExact;
    if (upper == "SIGMOID")
        return Sigmoid;
    return -1;
}

bool OpacityData::windowOutput(double x, double center, double width, int function, double yMin, double yMax,
                               double& y)
{
    const double range = yMax - yMin;
    if (function == Sigmoid) {
        if (!(width > 0))
            return false;
        y = range / (1 + std::exp(-4 * (x - center) / width)) + yMin;
        return true;
    }
    if (function == Linear) {
        if (!(width >= 1))
            return false;
        center -= 0.5;
        width -= 1;
    } else if (function != LinearExact || !(width > 0)) {
        return false;
    }
    if (x <= center - width / 2)
        y = yMin;
    else if (x > center + width / 2)
        y = yMax;
    else
        y = ((x - center) / width + 0.5) * range + yMin;
    return true;
}

bool OpacityData::buildFromWindow(double center, double width, int function, std::int32_t inputMin,
                                  std::int32_t inputMax, std::uint32_t outputBits, const std::string& explanation)
{
    double probe = 0;
    if (outputBits == 0 || outputBits > 16 || inputMax < inputMin || std::int64_t(inputMax) - inputMin >= 65536 * 2
        || !windowOutput(center, center, width, function, 0, 1, probe))
        return false;
    const auto entries = static_cast<std::size_t>(std::int64_t(inputMax) - inputMin + 1);
    if (data_)
        return false;
    name_ = explanation;
    gamma_ = 0;
    kind_ = DicomLut;
    bits_ = outputBits;
    count_ = static_cast<std::uint32_t>(entries);
    firstMapped_ = inputMin;
    scale_ = 1.0;
    tableBase_ = inputMin;
    if (!allocateTable(entries))
        return false;
    const double yMax = maxOf(outputBits);
    for (std::size_t i = 0; i < entries; ++i) {
        double y = 0;
        windowOutput(double(inputMin) + double(i), center, width, function, 0, yMax, y);
        setEntry(i, static_cast<std::uint32_t>(std::clamp(std::floor(y + 0.5), 0.0, yMax)));
    }
    return true;
}

std::uint8_t OpacityData::lookup8(std::uint8_t value) const
{
    if (bits_ == 8)
        return static_cast<std::uint8_t>(entry(value));
    if (bits_ >= 9 && bits_ <= 16) {
        // An 8-bit value through a wider table: the entry at the same place of
        // the curve, brought to 8 bits.
        const std::size_t index = std::size_t(value) * count_ / 256;
        return static_cast<std::uint8_t>(entry(index) >> (bits_ - 8));
    }
    return 0;
}

std::uint16_t OpacityData::lookup16(std::uint16_t value, int inputBits) const
{
    if (inputBits <= 0 || inputBits > 16 || count_ == 0)
        return 0;
    if (static_cast<std::uint32_t>(inputBits) == bits_)
        return entry(value);
    if (bits_ == 0 || bits_ > 16)
        return 0;
    const std::uint64_t m = (std::uint64_t(1) << inputBits) - 1;
    const std::uint64_t k = (std::uint64_t(count_) - 1) * value / m;
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(entry(k) * m / count_, 0xFFFF));
}

void OpacityData::drawCurve(QPainter* dc, const RECT* rect, bool topDown) const
{
    if (!dc || !rect)
        return;
    const long left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    std::vector<QPoint> points;
    points.emplace_back(left, topDown ? top : bottom);
    if (data_ && count_ > 0 && bits_ >= 1 && bits_ <= 16) {
        for (std::uint32_t d = 0; d < count_; ++d) {
            const long e = entry(d);
            const long x = left + (right - left) * long(d) / long(count_);
            const long y = topDown ? top + (bottom - top) * e / long(count_) : bottom - (bottom - top) * e / long(count_);
            points.emplace_back(static_cast<int>(x), static_cast<int>(y));
        }
    }
    points.emplace_back(right, topDown ? bottom : top);
    std::vector<QPoint> pixels;
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawUtil::detail::gdiLinePixels(points[i - 1], points[i], pixels);
    const QColor colour = dc->pen().color();
    for (const QPoint& p : pixels)
        dc->fillRect(QRect(p, QSize(1, 1)), colour);
}
