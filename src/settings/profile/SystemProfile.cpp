#include "settings/profile/SystemProfile.h"

#include "settings/IniFile.h"
#include "util/CodePage.h"
#include "util/Messages.h"
#include "util/TextSearch.h"

#include <boost/regex/icu.hpp>

namespace {

constexpr int kDefaultNameMessage = 1525;

const boost::u32regex& keyGrammar()
{
    static const boost::u32regex re =
        boost::make_u32regex(R"(^([A-Z0-9 _]+)(?::([^\|]+(?:\|[^\|]+)*)){0,1}$)", boost::regex::perl);
    return re;
}

} // namespace

int SystemProfile::splitMovieMethodMessage(int method)
{
    switch (method) {
    case kNoSplit: return 3043;
    case kSplitLikeStillImages: return 3044;
    case kSplitEachImage: return 3045;
    case kSplitBySopInstanceUid: return 3046;
    case kSplitMoviesApartSeriesOrder: return 3047;
    case kSplitMoviesApartStillImagesFirst: return 3048;
    case kSplitMoviesApartMoviesFirst: return 3049;
    default: return 0;
    }
}

bool SystemProfile::Key::parse(const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    const std::string_view view(text);
    // The grammar runs per character, so the text must be whole UTF-8.
    if (!util::isValidUtf8(view))
        return false;
    boost::match_results<const char*> m;
    try {
        if (!boost::u32regex_match(view.data(), view.data() + view.size(), m, keyGrammar()))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    name = m[1].str();
    values = m[2].matched ? m[2].str() : std::string();
    return true;
}

std::string SystemProfile::Key::toString() const
{
    return values.empty() ? name : name + ":" + values;
}

void SystemProfile::Subseries::read(IniFile& file, const std::string& entry)
{
    splitMovieMethod = file.getInt("PROFILE:" + entry + ":SUBSERIES", "SPLITMOVIEMETHOD", 0, 0, 0);
}

SystemProfile::SystemProfile()
{
    defaultProfile.name = util::getMessage(kDefaultNameMessage);
}

void SystemProfile::readProfiles(IniFile& file)
{
    map.clear();
    defaultProfile.name = util::getMessage(kDefaultNameMessage);
    defaultProfile.subseries.splitMovieMethod = kNoSplit;
    for (const std::string& item : util::tokenizeText(file.getString("PROFILE", "LIST", ""), ",")) {
        Key key;
        if (!key.parse(item.c_str()) || key.name.empty())
            continue;
        Profile& entry = map[key];
        entry.name = key.toString();
        entry.subseries.read(file, item);
    }
    defaultProfile.subseries.read(file, "DEFAULT");
}

SystemProfile::Profile& SystemProfile::findProfile(const Key& key)
{
    if (const auto it = map.find(key); it != map.end())
        return it->second;
    if (const auto it = map.find(Key(key.name, {})); it != map.end())
        return it->second;
    return defaultProfile;
}
