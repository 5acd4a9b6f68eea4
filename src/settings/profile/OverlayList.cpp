#include "settings/profile/OverlayList.h"

#include "settings/IniFile.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/ProfileValueForms.h"

#include <algorithm>

namespace {

std::string slotSection(const std::string& section, int slot)
{
    return slot == 0 ? section : section + ':' + std::to_string(slot);
}

} // namespace

OverlayList::OverlayList(int count) : slotCount(count)
{
    for (int i = 0; i < count; ++i)
        layouts.push_back(std::make_unique<OverlayData>());
}

OverlayList::~OverlayList() = default;

void OverlayList::read(bool isDefault, const IniFile& ini, const std::string& section, int defaultKind)
{
    layouts.clear();
    exist = ProfileValueForms::readPresence(isDefault, ini, section);
    const int slotTotal = std::max(slotCount, 1);
    for (int n = 0; n < slotTotal; ++n) {
        auto layout = std::make_unique<OverlayData>();
        layout->read(isDefault, ini, slotSection(section, n), n == 0 ? defaultKind : OverlayData::defaultImage);
        layouts.push_back(std::move(layout));
    }
}

void OverlayList::write(bool isDefault, IniFile& ini, const std::string& section) const
{
    // A section that is written again is emptied where it stands, so that a
    // rewrite keeps it at its place in the file.
    const auto hasLayout = [&](int n) { return n < getCount() && layouts[static_cast<std::size_t>(n)]; };
    ini.removeSection(section, hasLayout(0) || !isDefault);
    ProfileValueForms::writePresence(isDefault, ini, section, exist);
    for (int n = 0; n < slotCount; ++n) {
        if (n >= 1)
            ini.removeSection(slotSection(section, n), hasLayout(n));
        if (hasLayout(n))
            layouts[static_cast<std::size_t>(n)]->write(ini, slotSection(section, n));
    }
}

void OverlayList::copyKeys(IniFile& destination, const IniFile& source, const std::string& section)
{
    ProfileValueForms::copyKeys(destination, source, section,
                                {"EXIST", "LeftTop", "LeftTopLargeFont", "LeftBottom", "RightTop", "RightBottom",
                                 "Orientation", "OrientLROnly", "ScaleV", "ScaleH"});
}

std::unique_ptr<OverlayList> OverlayList::clone() const
{
    auto copy = std::make_unique<OverlayList>(0);
    copy->slotCount = slotCount;
    copy->assign(*this);
    return copy;
}

void OverlayList::assign(const OverlayList& other)
{
    if (this == &other)
        return;
    layouts.clear();
    for (const auto& layout : other.layouts)
        layouts.push_back(layout ? layout->clone() : std::make_unique<OverlayData>());
    exist = other.exist;
}

OverlayData* OverlayList::getAt(int index) const
{
    if (layouts.empty())
        return nullptr;
    if (index > 0 && index < getCount())
        return layouts[static_cast<std::size_t>(index)].get();
    return layouts.front().get();
}

void OverlayList::snapshot(Layouts& backup) const
{
    backup.clear();
    for (const auto& layout : layouts)
        backup.push_back(layout ? layout->clone() : std::make_unique<OverlayData>());
}

void OverlayList::restore(Layouts& backup)
{
    const std::size_t n = std::min(layouts.size(), backup.size());
    for (std::size_t i = 0; i < n; ++i)
        layouts[i] = std::move(backup[i]);
    backup.clear();
}
