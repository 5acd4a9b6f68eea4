#include "annotation/AntSpines.h"

#include "annotation/SpineSphereData.h"
#include "settings/IniFile.h"

#include <charconv>
#include <cstdio>

namespace {

// "x,y,z" in the C locale.
std::string pointText(const dPoint& p)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.17g,%.17g,%.17g", p.x, p.y, p.z);
    return buffer;
}

dPoint parsePoint(const std::string& text)
{
    double v[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find(',', start) : text.size();
        if (end == std::string::npos)
            return {0, 0, 0};
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        while (first < last && *first == ' ')
            ++first;
        const auto [at, error] = std::from_chars(first, last, v[i]);
        if (error != std::errc() || at != last)
            return {0, 0, 0};
        start = end + 1;
    }
    return {v[0], v[1], v[2]};
}

} // namespace

void AntSpines::collectSpineLabels(std::vector<CollectedLabel>& out) const
{
    for (const Label& label : labels_)
        out.emplace_back(std::make_shared<SpineSphereData>(label.point), label.text);
}

bool AntSpines::load(const IniFile& ini, const std::string& section)
{
    if (!AntObject::load(ini, section))
        return false;
    labels_.clear();
    for (int n = 1;; ++n) {
        const std::string number = std::to_string(n);
        std::string text = ini.getValue(section, "LABEL:" + number, "");
        if (text.empty())
            break;
        labels_.push_back({std::move(text), parsePoint(ini.getValue(section, "PTPOS:" + number, ""))});
    }
    return true;
}

bool AntSpines::save(IniFile& ini, const std::string& section) const
{
    bool ok = AntObject::save(ini, section);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        ok = ini.setValue(section, "LABEL:" + number, labels_[i].text) && ok;
        ok = ini.setValue(section, "PTPOS:" + number, pointText(labels_[i].point)) && ok;
    }
    return ok;
}
