// Feeds arbitrary bytes as a target list; the loading step is a stand-in
// that makes one study per path, so every override and the UID-search mode
// run over what the list names.
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/TargetListReader.h"
#include "util/Language.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path folder = [] {
        util::selectMessageTable("en");
        fs::path p = fs::temp_directory_path() / ("qx_fuzz_target_list_" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    const fs::path file = folder / "list.tgt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto load = [](const std::vector<std::string>& paths, StudyInfoList& into) {
        for (std::size_t i = 0; i < paths.size() && i < 64; ++i) {
            auto* study = new StudyInfo(3);
            study->setValueString(12, "1." + std::to_string(i));
            study->completeColumns();
            into.add(study);
        }
        return true;
    };
    for (const bool uidMode : {false, true}) {
        StudyInfoList studies(true);
        TargetListReader reader(studies, load);
        if (uidMode)
            reader.setUidSearch([](StudyInfoList&, const std::vector<std::string>& uids) {
                for (const std::string& uid : uids)
                    if (!TargetListReader::isSearchableUid(uid))
                        std::abort();
                return true;
            });
        std::string first;
        reader.open(file.string(), first);
    }
    return 0;
}
