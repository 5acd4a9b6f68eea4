#include "model/StudyColumnMap.h"

#include "util/TextUtil.h"

#include <mutex>
#include <shared_mutex>

namespace {

struct Tables {
    std::shared_mutex mutex;
    std::map<std::string, std::string> modalities, aeTitles, institutions;
};

Tables& tables()
{
    static Tables t;
    return t;
}

std::string lookup(const std::map<std::string, std::string>& table, const std::string& text)
{
    const auto it = table.find(text);
    return it == table.end() ? text : it->second;
}

} // namespace

std::string StudyColumnMap::convertModality(const std::string& modalities, const std::string& qualifier)
{
    Tables& t = tables();
    std::shared_lock lock(t.mutex);
    if (!qualifier.empty()) {
        const auto it = t.modalities.find(modalities + "-" + qualifier);
        if (it != t.modalities.end())
            return it->second;
    }
    std::string out;
    for (const std::string& item : util::splitString(modalities, ",")) {
        if (item.empty())
            continue;
        if (!out.empty())
            out += ',';
        out += lookup(t.modalities, item);
    }
    return out;
}

std::string StudyColumnMap::mapAeTitle(const std::string& aeTitle)
{
    Tables& t = tables();
    std::shared_lock lock(t.mutex);
    return lookup(t.aeTitles, aeTitle);
}

std::string StudyColumnMap::mapInstitution(const std::string& name)
{
    Tables& t = tables();
    std::shared_lock lock(t.mutex);
    return lookup(t.institutions, name);
}

void StudyColumnMap::setTables(std::map<std::string, std::string> modalities,
                               std::map<std::string, std::string> aeTitles,
                               std::map<std::string, std::string> institutions)
{
    Tables& t = tables();
    std::unique_lock lock(t.mutex);
    t.modalities = std::move(modalities);
    t.aeTitles = std::move(aeTitles);
    t.institutions = std::move(institutions);
}
