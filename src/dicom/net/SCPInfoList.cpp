#include "dicom/net/SCPInfoList.h"

#include "settings/IniFile.h"
#include "util/TextUtil.h"

#include <cstdlib>

namespace {

constexpr int kMaxNodes = 1000;

int leadingNumber(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

SCPInfo fromFields(const std::vector<std::string>& fields)
{
    SCPInfo node;
    node.name = fields[0];
    node.aeTitle = fields[1];
    node.host = fields[2];
    node.port = leadingNumber(fields[3]);
    return node;
}

} // namespace

bool SCPInfoList::load(const IniFile& ini)
{
    for (const char* section : {"FINDSCP", "STORESCP", "DIMSE_SCP"}) {
        const bool combined = std::string(section) == "DIMSE_SCP";
        for (int n = 1; n <= kMaxNodes; ++n) {
            const std::string line = ini.getString(section, "SCP" + std::to_string(n), "");
            if (line.empty())
                break;
            const std::vector<std::string> fields = util::splitString(line, "/");
            if (combined) {
                if (fields.size() < 6)
                    continue;
                SCPInfo node = fromFields(fields);
                const std::size_t kindAt = fields.size() >= 13 ? 8 : 5;
                const std::string& kind = fields[kindAt];
                node.canQuery = kind == "almighty" || kind == "query";
                node.canStore = kind == "almighty" || kind == "store";
                add(std::move(node));
                continue;
            }
            if (fields.size() < 4 || line.front() == '!')
                continue;
            SCPInfo node = fromFields(fields);
            node.canQuery = std::string(section) == "FINDSCP";
            node.canStore = !node.canQuery;
            add(std::move(node));
        }
    }
    return size() > 0;
}
