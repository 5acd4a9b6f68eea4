#include "annotation/AntObject.h"

#include "settings/IniFile.h"

#include <atomic>
#include <vector>

bool AntObject::isShutter() const
{
    // "rect_shutter", "circle_shutter", "polygon_shutter".
    static const std::string suffix = "_shutter";
    return typeName_.size() >= suffix.size() &&
           typeName_.compare(typeName_.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool AntObject::load(const IniFile& ini, const std::string& section)
{
    if (!ini.hasSection(section))
        return false;
    std::vector<std::string> names;
    ini.getKeyNames(names, section, "");
    keys_.clear();
    for (const std::string& key : names) {
        std::string value = ini.getValue(section, key, "");
        if (key == "TYPE")
            typeName_ = value;
        else if (key == "USERID")
            author_ = value;
        else
            keys_[key] = std::move(value);
    }
    loaded_ = true;
    return true;
}

bool AntObject::save(IniFile& ini, const std::string& section) const
{
    bool ok = ini.setValue(section, "TYPE", typeName_);
    if (!author_.empty())
        ok = ini.setValue(section, "USERID", author_) && ok;
    for (const auto& [key, value] : keys_)
        ok = ini.setValue(section, key, value) && ok;
    return ok;
}

namespace {

std::atomic<int>& antPointDomain()
{
    static std::atomic<int> pixels{6};
    return pixels;
}

} // namespace

void AntObject::setPointDomain(int pixels)
{
    antPointDomain() = pixels;
}

int AntObject::getPointDomain()
{
    return antPointDomain();
}
