#include "model/studylist/StudyPool.h"

#include "settings/IniFile.h"

#include <string_view>

StudyPool& StudyPool::instance()
{
    static StudyPool pool;
    return pool;
}

bool StudyPool::store(const std::string& key, int mark)
{
    if (mark == 0)
        return marks_.erase(key) > 0;
    auto [it, added] = marks_.try_emplace(key, mark);
    if (added)
        return true;
    if (it->second == mark)
        return false;
    it->second = mark;
    return true;
}

void StudyPool::assignMark(const std::string& key, int mark)
{
    if (store(key, mark))
        notify(kMarksChanged, 0);
}

int StudyPool::getMark(const std::string& key) const
{
    auto it = marks_.find(key);
    return it == marks_.end() ? 0 : it->second;
}

void StudyPool::applyMarks(const std::map<std::string, int>& marks)
{
    bool changed = false;
    for (const auto& [key, mark] : marks)
        changed |= store(key, mark);
    if (changed)
        notify(kMarksChanged, 0);
}

void StudyPool::setImageShown(const std::string& studyUid, const std::string& seriesKey, bool shown)
{
    const auto key = std::make_pair(studyUid, seriesKey);
    auto it = shown_.find(key);
    bool changed = false;
    if (shown) {
        changed = it == shown_.end();
        ++shown_[key];
    } else if (it != shown_.end() && --it->second <= 0) {
        shown_.erase(it);
        changed = true;
    }
    if (changed)
        notify(kImageShownChanged, reinterpret_cast<std::intptr_t>(&studyUid));
}

bool StudyPool::isImageShown(const std::string& studyUid, const std::string& seriesKey) const
{
    return shown_.count(std::make_pair(studyUid, seriesKey)) > 0;
}

void StudyPool::load(const IniFile& ini, const std::string& defaultMarks)
{
    constexpr COLORREF white = makeColorRef(255, 255, 255);
    std::vector<MarkKind> kinds;
    if (ini.getBool("STUDYMARKS", "DEFAULT", true)) {
        std::string_view rest = defaultMarks;
        while (!rest.empty() && static_cast<int>(kinds.size()) < kMaxMarkKinds) {
            const std::size_t slash = rest.find('/');
            const std::string_view name = rest.substr(0, slash);
            if (!name.empty())
                kinds.push_back({std::string(name), white});
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
    } else {
        for (int n = 1; n <= kMaxMarkKinds; ++n) {
            const std::string number = std::to_string(n);
            std::string name = ini.getString("STUDYMARKS", "MARK:" + number, "");
            if (name.find_first_not_of(" \t") == std::string::npos)
                continue;
            kinds.push_back({std::move(name), ini.getColor("STUDYMARKS", "COLOR" + number, white)});
        }
    }
    kinds_ = std::move(kinds);
}
