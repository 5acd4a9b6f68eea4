#include "model/studylist/StudyPool.h"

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
