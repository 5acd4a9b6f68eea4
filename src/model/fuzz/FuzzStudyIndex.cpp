// Feeds arbitrary media index lines to the study entry reader (which
// completes the columns), writes the study back in every version and reads
// each line again.
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "util/Language.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const bool once = [] {
        util::selectMessageTable("en");
        return true;
    }();
    (void)once;
    static constexpr int kSources[] = {1, 2, 3, 4, 5, 8};
    const int source = kSources[data[0] % 6];
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);

    IniFileManager ini;
    ini.setString("E", "STUDYINFO", line);
    StudyInfo study(source);
    if (!study.readFromIni(ini, "E"))
        return 0;
    study.setUpdateDateTime(line);
    study.completeColumns();
    std::string text;
    study.getDicomPatientName(text);
    study.getRelativeStudyText(text);
    std::map<std::string, std::string> keys;
    study.fillTemplateKeys(keys);
    StudyInfo other(source);
    other.setValueString(116, line);
    for (int kind = 0; kind <= 5; ++kind)
        (void)study.compareColumn(other, kind, 116, (data[0] & 0x80) != 0);
    for (int version = 1; version <= 3; ++version) {
        IniFileManager out;
        if (!study.writeToIni(out, (data[0] & 0x40) != 0, version))
            continue;
        StudyInfo back(source);
        if (!back.readFromIni(out, study.getValue(0, 0)))
            __builtin_trap();  // a written entry always has enough fields
    }
    return 0;
}
