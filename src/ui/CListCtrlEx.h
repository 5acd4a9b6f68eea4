#pragma once

// The report list behind the patient list, the study history, the series
// list and the analysis history: each row is bound to one record and shows
// the columns that comma-separated settings lists choose from a column
// table, sorted by up to five keys with priority marks in the header. Column
// widths are kept in the settings under "colWidth:<key>"; an owner-drawn
// mode composes each row in an off-screen surface; a per-column filter keeps
// records out of the list.
//
// The rows live in a table model of the records; a sort proxy over it
// orders them by the sort keys, and owner-drawn cells are painted by an item
// delegate that calls drawSubItem.

#include "ui/base/ListColumns.h"
#include "util/WinTypes.h"

#include <QTreeView>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BmpDC;
class IniFile;
class ListRecordModel;
class QSortFilterProxyModel;
class TreeItem;
struct ColumnKeyEntry;

class CListCtrlEx : public QTreeView {
    Q_OBJECT
public:
    // The column table is not owned.
    explicit CListCtrlEx(const ColumnKeyEntry* table, QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Places the list on the parent as "c<id>"; false without a parent.
    bool create(QWidget* parent, const QRect& rect, int id, bool ownerDrawn, bool multipleSelection);
    // Ten sort marks side by side (images 0-4 descending keys of priority 1-5,
    // 5-9 ascending ones), the mask colour transparent.
    void setSortImages(const QImage& strip, int imageWidth, COLORREF maskColour);
    // Every key of the section overrides the title of the column of that key.
    void loadTitleOverrides(const IniFile& ini, const std::string& section);
    void loadColumns(const IniFile& ini, const std::string& section, const std::string& listKey,
                     const std::string& defaultList, const std::string& sortKey, const std::string& defaultSort,
                     const std::vector<std::string>& extraColumns);
    void loadColumns(const IniFile& ini, const std::string& section, const std::string& listKey,
                     const std::string& defaultList, const std::string& sortKey, const std::string& defaultSort,
                     const char* extraColumn);
    // Replaces the list's columns (and rows) by the chosen ones and sorts.
    void setColumns(const std::string& columnList, const std::string& sortList,
                    const std::vector<std::string>& extraColumns);
    void clearColumns();
    // A stored width of 0 or more replaces a column's width; missing keys
    // leave the default.
    void loadColumnWidths(const IniFile& ini, const std::string& section);
    void saveColumnWidths(IniFile& ini, const std::string& section) const;

    // Nothing is inserted (and the result is true) for a filtered record.
    bool insertRow(int row, TreeItem* item, int image);
    bool insertRowWithText(int row, const char* firstText, TreeItem* item, int image);
    // The row's cells again from its record; false without a record.
    bool refreshRow(int row, int image);
    bool setCellText(int row, int column, const char* text);
    int findColumn(const std::string& keyName) const { return columns_.findColumn(keyName); }
    // Orders the rows by the sort keys while sorting is on.
    void sort();
    void setMaskFlags(std::uint32_t flags) { maskFlags_ = flags; }

    // The record of a row, or null.
    TreeItem* itemOfRow(int row) const;
    int rowCount() const;
    int columnCount() const;
    // The text of a cell; empty outside the rows and columns.
    std::string getItemText(int row, int column) const;
    const ListColumns& columnSet() const { return columns_; }
    void setFilter(std::vector<std::string> filter) { columns_.setFilter(std::move(filter)); }

    // A header click (byClick; Shift down appends) or a right press on the
    // header (not byClick) changes the sort keys, then the list is sorted.
    virtual void sortByColumn(int column, bool byClick, bool shiftDown = false);
    virtual bool isFiltered(const TreeItem* item) const;
    // Owner-drawn cells: the cell's text on one line, by the column's alignment.
    virtual void drawSubItem(QPainter& painter, int row, int column, const QRect& cell) const;
    virtual QColor getRowBackColor(bool selected) const;
    virtual QColor getRowTextColor(bool selected) const;
    // Paints over an owner-drawn row before it is copied to the screen.
    virtual void drawRowOverlay(QPainter& painter, int row, bool selected, const QRect& rowRect) const;
    // "title=text" of every filtered column, joined by " / ".
    virtual std::string getFilterText() const;
    virtual void clearFilter() { columns_.clearFilter(); }

    static constexpr int kRowMargin = 2;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateSortMarks();
    bool fillCells(int row, const TreeItem& item);
    // The row of the record model shown at a list row, or -1.
    int recordRow(int row) const;

    ListColumns columns_;
    ListRecordModel* records_;
    QSortFilterProxyModel* order_;
    std::vector<QIcon> sortImages_;
    std::uint32_t maskFlags_ = 0;
    bool ownerDrawn_ = false;
    bool shiftAtClick_ = false;
    mutable std::unique_ptr<BmpDC> rowSurface_;
};
