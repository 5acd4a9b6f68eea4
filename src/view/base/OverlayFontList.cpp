#include "view/base/OverlayFontList.h"

#include "settings/IniFile.h"
#include "util/TextSearch.h"

#include <QFont>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const char* const kSection = "OVERLAY";

// A size from the settings with its sign, its height cut to the limit.
int boundedSize(long long size)
{
    return int(std::clamp<long long>(size, -OverlayFontList::kMaxFontSize, OverlayFontList::kMaxFontSize));
}

} // namespace

OverlayFontEntry::OverlayFontEntry(int threshold, int size) : threshold_(threshold), size_(boundedSize(size)) {}

OverlayFontEntry::~OverlayFontEntry() = default;

OverlayFontList::OverlayFontList() = default;

OverlayFontList::~OverlayFontList() = default;

void OverlayFontList::load(const IniFile& ini)
{
    const std::string judge = ini.getValue(kSection, "JUDGETYPE", "high");
    judgeType_ = judge == "height" ? kHeight : judge == "high" ? kHigh : judge == "low" ? kLow : kWidth;

    entries_.clear();
    int largest = 0;
    const std::string list = ini.getValue(kSection, "FONTLIST", "");
    if (list.empty()) {
        for (const auto& [threshold, size] : {std::pair{128, 80}, {256, 100}, {512, 140}, {768, 200}})
            addEntry(threshold, size);
        largest = 200;
    } else {
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            const int threshold = util::leadingInt(std::string_view(list).substr(start, comma - start));
            const int size = boundedSize(ini.getInt(kSection, "FONT" + std::to_string(threshold), 0, 0, 0));
            addEntry(threshold, size);
            largest = std::max(largest, size < 0 ? -size : size);
            start = comma + 1;
        }
    }
    const int maxSize = boundedSize(ini.getInt(kSection, "FONT_MAX", largest, 0, 0));
    maxEntry_ = std::make_unique<OverlayFontEntry>(0, maxSize);
}

void OverlayFontList::loadTable(const ConfTableContext& context)
{
    if (context.viewerIni)
        load(*context.viewerIni);
}

void OverlayFontList::registerFactory()
{
    ConfTableFactories::set(ConfTableId::overlayFonts, [] { return std::make_unique<OverlayFontList>(); });
}

int OverlayFontList::addEntry(int threshold, int size)
{
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), threshold,
                                     [](int value, const auto& entry) { return value < entry->threshold_; });
    const auto index = at - entries_.begin();
    entries_.insert(at, std::make_unique<OverlayFontEntry>(threshold, size));
    return int(index);
}

bool OverlayFontList::applies(const OverlayFontEntry& entry, int width, int height) const
{
    const int t = entry.threshold_;
    switch (judgeType_) {
    case kHeight:
        return t >= height;
    case kHigh:
        return t >= width && t >= height;
    case kLow:
        return t >= width || t >= height;
    default:
        return t >= width;
    }
}

OverlayFontEntry* OverlayFontList::findBySize(int width, int height) const
{
    for (const auto& entry : entries_)
        if (applies(*entry, width, height))
            return entry.get();
    return maxEntry_.get();
}

OverlayFontEntry* OverlayFontList::getAt(int index) const
{
    return index >= 0 && index < getCount() ? entries_[std::size_t(index)].get() : nullptr;
}

int OverlayFontList::pixelHeight(int size)
{
    const long long tenths = size < 0 ? -static_cast<long long>(size) : size;
    return static_cast<int>(std::max<long long>(1, (tenths * 96 + 360) / 720));
}

const QFont* OverlayFontList::createFont(OverlayFontEntry* entry, const QFont& baseFont, bool normal) const
{
    if (!entry)
        return nullptr;
    std::unique_ptr<QFont>& slot = normal ? entry->normalFont_ : entry->largeFont_;
    if (slot || entry->getSize() == 0)
        return slot.get();
    const int size = std::abs(entry->getSize());
    auto font = std::make_unique<QFont>(baseFont);
    font->setPixelSize(pixelHeight(normal ? size : (3 * size + 1) / 2));
    slot = std::move(font);
    return slot.get();
}
