#pragma once

// A record of the study tree and of the report lists: a number of text
// columns addressed by index, a mask rule per masking level and a three-way
// comparison per column. Patients, studies, series, attachments and
// landmarks derive from it; lists show, hide, sort and compare any record
// through these operations only.

#include <cstdint>
#include <string>
#include <vector>

class TreeItem {
public:
    // Compare kinds of compareColumn. Records add further kinds (studies: 4
    // DICOM ages, 5 names) and hand the rest to this base.
    enum CompareKind {
        kCompareText = 0,
        kCompareNumber = 1,      // whole numbers written as text (zero-filled on the left, then bytes)
        kCompareDate = 2,        // displayed dates and date-times, in time order; empty values always last
        kCompareNormalised = 2,  // older name of kCompareDate
        kCompareFloat = 3,       // real numbers written as text ("abc" counts as 0)
    };

    // A record without a fixed column count: writing a column makes room.
    TreeItem() = default;
    // A record of columnCount empty columns; the owner (the record holding
    // this one) is not owned.
    TreeItem(int columnCount, void* owner);
    virtual ~TreeItem();
    // A copy has the same columns and owner.
    TreeItem(const TreeItem&) = default;
    TreeItem& operator=(const TreeItem&) = default;

    // The record's kind: patient 0, study 1, series 2, fat-analysis record 3,
    // attachment 4, landmark -1. A plain record answers -1.
    virtual int getLevel() const;
    // True when the column must not be shown at the masking level (0 shows
    // everything).
    virtual bool isMasked(int column, std::uint32_t maskFlags) const;

    // The text of the column, or "***" when the record masks the column for
    // the flags; the empty text for a column never written.
    const std::string& getValue(int column, std::uint32_t maskFlags) const;
    // The value of column when it is not empty, else the value of altColumn
    // (both as getValue gives them).
    const std::string& getValueOrAlt(int column, int altColumn, std::uint32_t maskFlags) const;
    // Writes the text of the column (a negative column is ignored).
    void setValueString(int column, const std::string& text);
    void setValue(int column, const char* text);
    // Columns 0 .. getColumnCount() - 1 from the other record, index by index.
    void copyValues(const TreeItem& other);
    int getColumnCount() const { return static_cast<int>(columns_.size()); }

    void* getOwner() const { return owner_; }
    void setOwner(void* owner) { owner_ = owner; }

    // Negative, 0 or positive as this record's column sorts before, with or
    // after the other's, by the compare kind; descending reverses the order.
    // An empty value sorts after every other one; with blank sorting on it is
    // reversed with the rest in descending order (kinds 0, 1 and 3).
    virtual int compareColumn(const TreeItem& other, int kind, int column, bool descending) const;

    // The start-up option [OPTION] BLANKSORTING, set once for the process.
    static void setBlankSorting(bool on);
    static bool isBlankSorting();

protected:
    // The mask rule of records that predate isMasked; isMasked asks it.
    virtual bool isColumnMasked(int column, std::uint32_t maskFlags) const;

private:
    std::vector<std::string> columns_;
    void* owner_ = nullptr;
};

// One column of a record kind's column-key table (studies, patients,
// series), in a table closed by an entry without a key name.
struct ColumnKeyEntry {
    std::string title;
    const char* keyName = nullptr;
    int itemColumn = -1;   // the record column; negative: drawn by the list itself
    int compareKind = 0;   // TreeItem::CompareKind or a record's own kind
    int alignment = 0;     // 0 left, 1 right, 2 centre
    int defaultWidth = 0;  // pixels
    // The DICOM elements the column stands for: eight hexadecimal digits of
    // group and element and the two VR letters, several joined by ",".
    const char* tags = nullptr;
    bool profileChoice = false;  // offered among the display profile's study items
    // The settings that offer the entry: 1 server-connected, 2 standalone,
    // 4 and 8 further list kinds, 16 clinical-trial judging.
    unsigned availability = 15;

    // True when a user with the bit set offers the entry (0 takes every one).
    bool isAvailable(unsigned bits) const { return bits == 0 || (availability & bits) != 0; }
};
