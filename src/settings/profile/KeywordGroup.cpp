#include "settings/profile/KeywordGroup.h"

#include "settings/IniFile.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

std::string KeywordGroup::kindLabel(int kind)
{
    if (kind == kProtocolName)
        return util::getMessage(msg::Protocol_852);
    if (kind == kSeriesDescription)
        return util::getMessage(msg::SeriesDescription_853);
    return {};
}

KeywordGroup::Key::Key(const std::string& text)
{
    const std::vector<std::string> parts = util::splitTokens(text, ":");
    if (!parts.empty())
        name = util::upperAscii(parts[0]);
    if (parts.size() >= 2) {
        if (parts[1] == kindLabel(kProtocolName))
            kind = kProtocolName;
        else if (parts[1] == kindLabel(kSeriesDescription))
            kind = kSeriesDescription;
    }
}

std::string KeywordGroup::Key::baseName() const
{
    const std::string label = kindLabel(kind);
    return label.empty() ? name : name + ":" + label;
}

void KeywordGroup::read(const IniFile& ini)
{
    for (const std::string& entry : readPatternSetList(ini, "KEYWORD_GROUP")) {
        const Key key(entry);
        named[key].read(ini, "KEYWORD_GROUP", key.baseName());
    }
    defaultItem.read(ini, "KEYWORD_GROUP", Key(defaultPatternSetName()).baseName());
}

const PatternGroupSet& KeywordGroup::find(const Key& key) const
{
    const auto it = named.find(key);
    return it == named.end() ? defaultItem : it->second;
}
