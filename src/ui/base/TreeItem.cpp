#include "ui/base/TreeItem.h"

#include "util/StudyTextUtil.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <atomic>

namespace {

const std::string kEmpty;

const std::string& maskedText()
{
    static const std::string masked = "***";
    return masked;
}

std::atomic<bool> blankSorting{false};

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int compareBytes(const std::string& a, const std::string& b)
{
    return sign(a.compare(b));  // std::string compares as unsigned bytes
}

double realValue(const std::string& text)
{
    double v = 0;
    return util::parseDouble(text, v) ? v : 0.0;
}

} // namespace

TreeItem::TreeItem(int columnCount, void* owner)
    : columns_(columnCount > 0 ? static_cast<std::size_t>(columnCount) : 0), owner_(owner)
{
}

TreeItem::~TreeItem()
{
    owner_ = nullptr;
}

int TreeItem::getLevel() const
{
    return -1;
}

bool TreeItem::isMasked(int column, std::uint32_t maskFlags) const
{
    return isColumnMasked(column, maskFlags);
}

bool TreeItem::isColumnMasked(int, std::uint32_t) const
{
    return false;
}

const std::string& TreeItem::getValue(int column, std::uint32_t maskFlags) const
{
    if (maskFlags != 0 && isMasked(column, maskFlags))
        return maskedText();
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        return kEmpty;
    return columns_[static_cast<std::size_t>(column)];
}

const std::string& TreeItem::getValueOrAlt(int column, int altColumn, std::uint32_t maskFlags) const
{
    const std::string& v = getValue(column, maskFlags);
    return v.empty() ? getValue(altColumn, maskFlags) : v;
}

void TreeItem::setValueString(int column, const std::string& text)
{
    if (column < 0)
        return;
    const auto index = static_cast<std::size_t>(column);
    if (index >= columns_.size())
        columns_.resize(index + 1);
    if (&columns_[index] != &text)
        columns_[index] = text;
}

void TreeItem::setValue(int column, const char* text)
{
    setValueString(column, text ? std::string(text) : std::string());
}

void TreeItem::copyValues(const TreeItem& other)
{
    if (&other == this)
        return;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        columns_[i] = other.getValue(static_cast<int>(i), 0);
}

void TreeItem::setBlankSorting(bool on)
{
    blankSorting = on;
}

bool TreeItem::isBlankSorting()
{
    return blankSorting;
}

int TreeItem::compareColumn(const TreeItem& other, int kind, int column, bool descending) const
{
    std::string a = getValue(column, 0);
    std::string b = other.getValue(column, 0);
    if (kind == kCompareDate) {
        a = util::normalizeDate(a);
        b = util::normalizeDate(b);
    }
    if (a.empty() || b.empty()) {
        const int r = a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
        const bool reversible = kind == kCompareText || kind == kCompareNumber || kind == kCompareFloat;
        return descending && reversible && isBlankSorting() ? -r : r;
    }
    int r = 0;
    switch (kind) {
    case kCompareNumber: {
        const int length = static_cast<int>(std::max(a.size(), b.size()));
        r = compareBytes(util::padLeftZeros(a, length), util::padLeftZeros(b, length));
        break;
    }
    case kCompareFloat: {
        const double va = realValue(a), vb = realValue(b);
        r = (va > vb) - (va < vb);
        break;
    }
    default: r = compareBytes(a, b); break;
    }
    return descending ? -r : r;
}
