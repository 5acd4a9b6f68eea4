#include "settings/profile/ViewPosDefList.h"

#include "settings/IniFile.h"
#include "settings/profile/ViewPosManufacture.h"
#include "util/TextUtil.h"

ViewPosDefList::ViewPosDefList() = default;

ViewPosDefList::~ViewPosDefList() = default;

ViewPosDefList& ViewPosDefList::writable()
{
    static ViewPosDefList list;
    return list;
}

const ViewPosDefList& ViewPosDefList::instance()
{
    return writable();
}

void ViewPosDefList::read(IniFile& file)
{
    sets.clear();
    auto add = [&](const std::string& name) {
        auto set = std::make_unique<ViewPosManufacture>(name);
        set->read(file);
        sets.push_back(std::move(set));
    };
    add("");
    for (const std::string& name : util::splitString(file.getString("MAMMOGRAPH", "MANUFACTURE", ""), ","))
        add(name);
}

const ViewPosManufacture* ViewPosDefList::findManufacture(const std::string& manufacturer,
                                                          const std::string& versions) const
{
    if (sets.empty())
        return nullptr;
    const std::string combined = manufacturer + "-" + versions;
    const ViewPosManufacture* candidate = nullptr;
    for (std::size_t i = 1; i < sets.size(); ++i) {
        const std::string& name = sets[i]->getName();
        if (name == combined)
            return sets[i].get();
        if (name == manufacturer)
            candidate = sets[i].get();
    }
    return candidate ? candidate : sets.front().get();
}
