#pragma once

// A record shown in the report lists: numbered text columns, a mask rule and
// a three-way comparison per column. The record classes of patients,
// studies and series derive from it and decide which columns they mask.

#include <cstdint>
#include <string>
#include <vector>

class TreeItem {
public:
    // Compare kinds of compareColumn.
    enum CompareKind {
        kCompareText = 0,
        kCompareNumber = 1,      // whole numbers written as text
        kCompareNormalised = 2,  // trimmed texts, empty values after every other
        kCompareFloat = 3,       // floating-point numbers written as text
    };

    TreeItem() = default;
    virtual ~TreeItem() = default;

    // The text of the column, or "***" when the record masks the column for
    // the flags; the empty text for a column never written.
    const std::string& getValue(int column, std::uint32_t maskFlags) const;
    // Writes the text of the column (a negative column is ignored).
    void setValueString(int column, const std::string& text);

    // Negative, 0 or positive as this record's column sorts before, with or
    // after the other's, by the compare kind; descending reverses the order.
    virtual int compareColumn(const TreeItem& other, int kind, int column, bool descending) const;

protected:
    // True when the column is hidden from a list shown with the flags.
    virtual bool isColumnMasked(int column, std::uint32_t maskFlags) const;

private:
    std::vector<std::string> columns_;
};

// One column a report list may show, in a table closed by an entry without
// a key name.
struct ColumnKeyEntry {
    std::string title;
    const char* keyName = nullptr;
    int itemColumn = -1;   // the record column; negative: no record value
    int compareKind = 0;   // TreeItem::CompareKind
    int alignment = 0;     // 0 left, 1 right, 2 centre
    int defaultWidth = 0;  // pixels
};
