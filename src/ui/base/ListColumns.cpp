#include "ui/base/ListColumns.h"

#include "ui/base/TreeItem.h"
#include "util/TextUtil.h"

#include <algorithm>

namespace {

// "Patient.Mark" counts as "Mark".
std::string afterFirstDot(const std::string& name)
{
    const auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool hasKey(const ColumnKeyEntry* entry)
{
    return entry->keyName && *entry->keyName;
}

} // namespace

ListColumns::ListColumns(const ColumnKeyEntry* table) : table_(table) {}

void ListColumns::clear()
{
    sortKeys_.clear();
    columns_.clear();
    leadingColumns_ = 0;
}

const ColumnKeyEntry* ListColumns::findEntry(const std::string& keyName) const
{
    if (!table_)
        return nullptr;
    for (const ColumnKeyEntry* e = table_; hasKey(e); ++e)
        if (keyName == e->keyName)
            return e;
    return nullptr;
}

void ListColumns::setColumns(const std::string& columnList, const std::string& sortList,
                             const std::vector<std::string>& extraColumns)
{
    clear();
    std::vector<std::string> names;
    for (const std::string& extra : extraColumns)
        if (!extra.empty())
            names.push_back(extra);
    leadingColumns_ = static_cast<int>(names.size());
    const std::vector<std::string> listed = util::splitString(columnList, ",");
    names.insert(names.end(), listed.begin(), listed.end());
    for (const std::string& name : names)
        if (const ColumnKeyEntry* entry = findEntry(afterFirstDot(name)))
            columns_.push_back(entry);

    sorting_ = !sortList.empty();
    if (!sorting_)
        return;
    for (std::string element : util::splitString(sortList, ",")) {
        const bool descending = !element.empty() && element.front() == '-';
        if (descending)
            element.erase(0, 1);
        const int position = findColumn(afterFirstDot(element));
        if (position >= 0 && sortKeys_.size() < kMaxSortKeys)
            sortKeys_.push_back({position, descending});
    }
}

int ListColumns::findColumn(const std::string& keyName) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (keyName == columns_[i]->keyName)
            return static_cast<int>(i);
    return -1;
}

bool ListColumns::sortByColumn(int column, bool byClick, bool shiftDown)
{
    if (!sorting_ || column < 0)
        return false;
    auto onColumn = std::find_if(sortKeys_.begin(), sortKeys_.end(),
                                 [column](const SortKey& k) { return k.column == column; });
    if (byClick && !shiftDown) {
        if (!sortKeys_.empty() && sortKeys_.front().column == column)
            sortKeys_.front().descending = !sortKeys_.front().descending;
        else
            sortKeys_.assign(1, SortKey{column, false});
    } else if (onColumn != sortKeys_.end()) {
        onColumn->descending = !onColumn->descending;
    } else if (sortKeys_.size() < kMaxSortKeys) {
        sortKeys_.push_back({column, false});
    }
    return true;
}

int ListColumns::sortMarkImage(int column) const
{
    if (!sorting_)
        return -1;
    for (std::size_t p = 0; p < sortKeys_.size(); ++p)
        if (sortKeys_[p].column == column)
            return static_cast<int>(p) + (sortKeys_[p].descending ? 0 : kMaxSortKeys);
    return -1;
}

int ListColumns::compare(const TreeItem& a, const TreeItem& b) const
{
    for (const SortKey& key : sortKeys_) {
        if (key.column < 0 || static_cast<std::size_t>(key.column) >= columns_.size())
            continue;
        const ColumnKeyEntry& e = *columns_[static_cast<std::size_t>(key.column)];
        if (const int r = a.compareColumn(b, e.compareKind, e.itemColumn, key.descending))
            return r;
    }
    return 0;
}

bool ListColumns::isFiltered(const TreeItem& item) const
{
    const std::size_t n = std::min(filter_.size(), columns_.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (filter_[i].empty() || columns_[i]->itemColumn < 0)
            continue;
        if (item.getValue(columns_[i]->itemColumn, 0) != filter_[i])
            return true;
    }
    return false;
}

std::string ListColumns::filterText(const std::vector<std::string>& titles) const
{
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < filter_.size(); ++i)
        if (!filter_[i].empty())
            parts.push_back((i < titles.size() ? titles[i] : std::string()) + "=" + filter_[i]);
    return util::join(parts, " / ");
}

const std::string& ListColumns::titleOf(const ColumnKeyEntry& entry) const
{
    const auto it = titles_.find(entry.keyName);
    return it != titles_.end() ? it->second : entry.title;
}

std::string ListColumns::widthKey(const ColumnKeyEntry& entry)
{
    return std::string("colWidth:") + entry.keyName;
}
