#include "ui/base/TreeItem.h"

#include "util/TextUtil.h"

#include <cstdint>

namespace {

const std::string kEmpty;
const std::string kMasked = "***";

int sign(int v)
{
    return (v > 0) - (v < 0);
}

template <typename T>
int threeWay(T a, T b)
{
    return (a > b) - (a < b);
}

// Numbers first, in value order; texts that do not parse after them, in text
// order.
template <typename T, typename Parse>
int compareNumbers(const std::string& a, const std::string& b, Parse parse)
{
    T va{}, vb{};
    const bool okA = parse(util::trim(a), va);
    const bool okB = parse(util::trim(b), vb);
    if (okA && okB)
        return threeWay(va, vb);
    if (okA != okB)
        return okA ? -1 : 1;
    return sign(a.compare(b));
}

} // namespace

const std::string& TreeItem::getValue(int column, std::uint32_t maskFlags) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        return isColumnMasked(column, maskFlags) ? kMasked : kEmpty;
    return isColumnMasked(column, maskFlags) ? kMasked : columns_[static_cast<std::size_t>(column)];
}

void TreeItem::setValueString(int column, const std::string& text)
{
    if (column < 0)
        return;
    const auto index = static_cast<std::size_t>(column);
    if (index >= columns_.size())
        columns_.resize(index + 1);
    columns_[index] = text;
}

bool TreeItem::isColumnMasked(int, std::uint32_t) const
{
    return false;
}

int TreeItem::compareColumn(const TreeItem& other, int kind, int column, bool descending) const
{
    const std::string& a = getValue(column, 0);
    const std::string& b = other.getValue(column, 0);
    int r = 0;
    switch (kind) {
    case kCompareNumber:
        r = compareNumbers<std::int32_t>(a, b, [](std::string_view t, std::int32_t& v) { return util::parseInt32(t, v); });
        break;
    case kCompareFloat:
        r = compareNumbers<double>(a, b, [](std::string_view t, double& v) { return util::parseDouble(t, v); });
        break;
    case kCompareNormalised: {
        const std::string ta = util::trim(a), tb = util::trim(b);
        if (ta.empty() != tb.empty())
            r = ta.empty() ? 1 : -1;
        else
            r = sign(ta.compare(tb));
        break;
    }
    default: r = sign(a.compare(b)); break;
    }
    return descending ? -r : r;
}
