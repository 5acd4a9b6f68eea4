#pragma once

// Replaces the titles of a record kind's column-key table by the mapped
// ones (entries up to the one without a key).

#include "ui/base/TreeItem.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

inline void applyColumnKeyTitles(std::vector<ColumnKeyEntry>& table, std::mutex& mutex,
                                 const std::map<std::string, std::string>& titles)
{
    std::lock_guard lock(mutex);
    for (ColumnKeyEntry& e : table) {
        if (!e.keyName)
            break;
        const auto it = titles.find(e.keyName);
        if (it != titles.end())
            e.title = it->second;
    }
}
