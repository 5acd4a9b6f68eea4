#include "settings/WindowingPresetData.h"

#include "util/TextUtil.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

// A whole decimal number; a value that is not finite is no window.
bool toReal(std::string_view text, double& value)
{
    return util::parseDouble(text, value) && std::isfinite(value);
}

// The fields of a text cut at its first commas: at most count fields, the
// last one holding the rest of the text.
std::vector<std::string_view> cutFields(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < count) {
        std::size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            break;
        fields.push_back(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
    fields.push_back(text);
    return fields;
}

} // namespace

void WindowingPresetData::parse(const std::string& text)
{
    *this = WindowingPresetData();
    // name, level, width, filter, opacity kind, and the opacity (which may hold commas).
    std::vector<std::string_view> f = cutFields(text, 6);
    if (f.size() < 3)
        return;
    WindowingPresetData read;
    read.name = std::string(f[0]);
    if (!toReal(f[1], read.level) || !toReal(f[2], read.width))
        return;
    if (f.size() >= 4 && !util::parseInt32(f[3], read.filter))
        return;
    if (f.size() == 5)  // an opacity kind needs its value
        return;
    if (f.size() == 6) {
        if (!util::parseInt32(f[4], read.opacityKind))
            return;
        if (read.opacityKind == 2)
            read.opacityText = std::string(f[5]);
        else if (!toReal(f[5], read.opacityLevel))
            return;
    }
    read.valid = true;
    *this = read;
}

std::string WindowingPresetData::toText() const
{
    std::string text = name + ',' + util::formatG(level) + ',' + util::formatG(width) + ',' + std::to_string(filter);
    if (opacityKind != 0) {
        text += ',' + std::to_string(opacityKind) + ',';
        text += opacityKind == 2 ? opacityText : util::formatG(opacityLevel);
    }
    return text;
}

void WindowingPresetData::assign(bool valid_, const std::string& name_, double level_, double width_, double lower_,
                                 double upper_, bool apply_, bool percent_, int filter_, int opacityKind_,
                                 double opacityLevel_, const std::string& opacityText_)
{
    valid = valid_;
    name = name_;
    level = level_;
    width = width_;
    lower = lower_;
    upper = upper_;
    apply = apply_;
    percent = percent_;
    filter = filter_;
    opacityKind = opacityKind_;
    opacityLevel = opacityLevel_;
    opacityText = opacityText_;
}

void BarPresetData::parse(const std::string& text)
{
    *this = BarPresetData();
    std::vector<std::string_view> f = cutFields(text, 3);
    BarPresetData read;
    if (f.size() < 3 || !toReal(f[1], read.minimum) || !toReal(f[2], read.maximum))
        return;
    read.label = std::string(f[0]);
    read.valid = true;
    *this = read;
}

std::string BarPresetData::toText() const
{
    return label + ',' + util::formatG(minimum) + ',' + util::formatG(maximum);
}

void BarPresetData::assign(bool valid_, const std::string& label_, double minimum_, double maximum_)
{
    valid = valid_;
    label = label_;
    minimum = minimum_;
    maximum = maximum_;
}
