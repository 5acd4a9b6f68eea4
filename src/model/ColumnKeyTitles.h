#pragma once

// The column-key tables of the record kinds: entries made from the rows of
// their definitions, and titles replaced by the mapped ones.

#include "ui/base/TreeItem.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// An entry from one row of a table definition (a row holds key, column,
// kind, alignment, width and tags) under the given title.
template<typename Row>
ColumnKeyEntry columnKeyEntryOf(const Row& r, std::string title)
{
    ColumnKeyEntry e;
    e.title = std::move(title);
    e.keyName = r.key;
    e.itemColumn = r.column;
    e.compareKind = r.kind;
    e.alignment = r.alignment;
    e.defaultWidth = r.width;
    e.tags = r.tags;
    return e;
}

// Replaces the titles of a table by the mapped ones (entries up to the one
// without a key).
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
