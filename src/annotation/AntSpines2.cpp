#include "annotation/AntSpines2.h"

#include "settings/IniFile.h"

void AntSpines2::collectSpineLabels(std::vector<CollectedLabel>& out, const ImageInfo* /*image*/) const
{
    AntSpines::collectSpineLabels(out);
}

bool AntSpines2::load(const IniFile& ini, const std::string& section)
{
    if (!AntSpines::load(ini, section))
        return false;
    constexpr int kLimit = 1 << 20;
    draw_.fontSize = ini.getInt(section, "FONTSIZE", 120, -kLimit, kLimit);
    draw_.arrow = ini.getInt(section, "ARROW", 0, -kLimit, kLimit);
    draw_.lineWidth = ini.getInt(section, "LINEWIDTH", 0, -kLimit, kLimit);
    draw_.arrowLength = ini.getInt(section, "ARROWLENGTH", 0, -kLimit, kLimit);
    return true;
}

bool AntSpines2::save(IniFile& ini, const std::string& section) const
{
    bool ok = AntSpines::save(ini, section);
    ok = ini.setValue(section, "FONTSIZE", std::to_string(draw_.fontSize)) && ok;
    ok = ini.setValue(section, "ARROW", std::to_string(draw_.arrow)) && ok;
    ok = ini.setValue(section, "LINEWIDTH", std::to_string(draw_.lineWidth)) && ok;
    return ini.setValue(section, "ARROWLENGTH", std::to_string(draw_.arrowLength)) && ok;
}
