// Arbitrary text read as the settings behind sub-series, system profiles,
// study display maps and printer definitions. Nothing may crash, and the
// legacy conversion must run only once.

#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "settings/profile/DicomPrintDefList.h"
#include "settings/profile/StudyColumnMap.h"
#include "settings/profile/SubseriesSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFileManager ini;
    ini.parseText(text.data(), static_cast<int>(text.size()));

    SubseriesSettings settings;
    settings.read(ini);
    if (settings.convertLegacySettings(ini))
        std::abort();
    const auto& list = settings.stillImageProfiles;
    FOR_SUBSERIES_STILLIMAGE::KeyData probe;
    for (int i = 0; i < FOR_SUBSERIES_STILLIMAGE::KeyData::kKeyCount; ++i)
        probe.setKey(i, text.substr(0, static_cast<std::size_t>(i) * 3));
    if (list.findForProbe(probe, true) == nullptr || list.findForProbe(probe, false) == nullptr)
        std::abort();
    SystemProfile profiles;
    profiles.readProfiles(ini);
    SystemProfile::Key key;
    key.parse(text.c_str());
    profiles.findProfile(key);

    std::istringstream stream(text);
    IniFileMap map;
    map.parseFile(stream);
    StudyColumnMap::readSearchModalities(text);
    StudyColumnMap::readClientSettings(map);
    StudyColumnMap::readAeMap(map);
    StudyColumnMap::readInstitutionMap(map);
    StudyColumnMap::convertModality(text, text.substr(0, 4));
    StudyColumnMap::mapAeTitle(text);
    StudyColumnMap::mapInstitution(text);

    DicomPrintDefList printers;
    printers.read(map);
    printers.read(ini);
    return 0;
}
