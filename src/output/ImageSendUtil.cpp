#include "output/ImageSendUtil.h"

#include "settings/IniFile.h"
#include "util/AppContext.h"

#include <string_view>

void ImageSendUtil::applyHospitalRule(std::string& id)
{
    IAppContext* context = util::appContext();
    IniFile* common = context ? context->getIniFile(0) : nullptr;
    if (!common)
        return;
    const std::string list = common->getString("HOSPITAL_RULE", "INVALID_HOSPITAL", "");
    if (list.empty())
        return;
    std::string_view rest(list);
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view entry = rest.substr(0, slash);
        if (entry.size() <= id.size() && std::string_view(id).substr(0, entry.size()) == entry) {
            id.erase(0, entry.size());
            return;
        }
        if (slash == std::string_view::npos)
            return;
        rest.remove_prefix(slash + 1);
    }
}
