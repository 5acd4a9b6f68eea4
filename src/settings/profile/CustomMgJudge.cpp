#include "settings/profile/CustomMgJudge.h"

#include "settings/IniFile.h"

#include <vector>

CustomMgJudge& CustomMgJudge::writable()
{
    static CustomMgJudge judge;
    return judge;
}

const CustomMgJudge& CustomMgJudge::instance()
{
    return writable();
}

void CustomMgJudge::read(IniFile& file)
{
    conditions.clear();
    std::vector<std::string> keys;
    file.getKeyNames(keys, "MAMMOGRAPH", "CRMAMMO");
    for (const std::string& key : keys)
        conditions[key] = file.getString("MAMMOGRAPH", key, "");
}

void CustomMgJudge::judge(ProfileImageView* image) const
{
    (void)image;
}
