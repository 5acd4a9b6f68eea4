#pragma once

// The window-free part of the report lists: which columns of a column table
// a list shows (chosen by comma-separated key names from the settings), the
// title overrides, up to five sort keys with their header marks, the
// comparison of two records by those keys, and the per-column filter.

#include <map>
#include <string>
#include <vector>

struct ColumnKeyEntry;
class TreeItem;

class ListColumns {
public:
    static constexpr int kMaxSortKeys = 5;

    struct SortKey {
        int column = -1;  // column position in the list
        bool descending = false;
        friend bool operator==(const SortKey&, const SortKey&) = default;
    };

    // The table is not owned and is closed by an entry without a key name.
    explicit ListColumns(const ColumnKeyEntry* table);

    // Chooses the columns: the non-empty extra names first, then the listed
    // names; only the part after the first "." of a name counts, and names
    // missing from the table are skipped. An empty sort list turns sorting
    // off; otherwise each element ("-" in front: descending) that names a
    // shown column becomes a key, at most five.
    void setColumns(const std::string& columnList, const std::string& sortList,
                    const std::vector<std::string>& extraColumns);
    // No columns, no sort keys, no leading columns.
    void clear();

    // The position of the first column with that key name (exact), or -1.
    int findColumn(const std::string& keyName) const;

    // A click (Shift up) on the primary key flips it, on another column makes
    // that the only key; a right press or Shift+click flips a key on the
    // column or appends one. False when nothing applies (sorting off, column
    // below 0).
    bool sortByColumn(int column, bool byClick, bool shiftDown);
    // The header mark of a column: p for a descending key of priority p (0 is
    // the primary key), p + 5 for an ascending one, -1 for none.
    int sortMarkImage(int column) const;
    // The first sort key that tells the records apart decides; 0 when all tie.
    int compare(const TreeItem& a, const TreeItem& b) const;

    // True when a non-empty filter text differs from the record's value in
    // its column (read with mask flags 0).
    bool isFiltered(const TreeItem& item) const;
    // "title=text" for every filtered column, joined by " / "; titles are the
    // list's header titles by position.
    std::string filterText(const std::vector<std::string>& titles) const;
    void setFilter(std::vector<std::string> filter) { filter_ = std::move(filter); }
    void clearFilter() { filter_.clear(); }

    void loadTitleOverride(const std::string& keyName, const std::string& title) { titles_[keyName] = title; }
    // The title override of the entry, else its own title.
    const std::string& titleOf(const ColumnKeyEntry& entry) const;

    // The settings key of a column's stored width: "colWidth:" and the key name.
    static std::string widthKey(const ColumnKeyEntry& entry);

    const std::vector<const ColumnKeyEntry*>& columns() const { return columns_; }
    const std::vector<SortKey>& sortKeys() const { return sortKeys_; }
    bool isSorting() const { return sorting_; }
    int leadingColumns() const { return leadingColumns_; }

private:
    const ColumnKeyEntry* findEntry(const std::string& keyName) const;

    const ColumnKeyEntry* table_;
    std::vector<const ColumnKeyEntry*> columns_;
    std::map<std::string, std::string> titles_;
    std::vector<SortKey> sortKeys_;
    bool sorting_ = false;
    std::vector<std::string> filter_;
    int leadingColumns_ = 0;
};
