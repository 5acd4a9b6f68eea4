#pragma once

// The tag viewer's list: one row per element, frame or sequence item of an
// object (see TagRowBuilder), in five columns: tag, VR, the frame or item
// index, meaning and value. Full-row selection; each row's data (the
// UserRole of column 0) is the address of the element it shows. A filter
// text keeps the matching rows only.

#include "dicom/SFDicomFile.h"

#include <QTreeWidget>

#include <string>

class CTagDic;
class IniFile;
class MultibyteCtrl;
class SFElementGroup;
class SFElementSet;

class TagListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kColumnTag = 0;
    static constexpr int kColumnVR = 1;
    static constexpr int kColumnIndex = 2;
    static constexpr int kColumnMeaning = 3;
    static constexpr int kColumnValue = 4;

    explicit TagListCtrl(QWidget* parent = nullptr);

    // Full-row selection and the five columns (meaning 100, value 200 wide).
    void setupColumns();
    // [section] "WIDTH:MEAN" and "WIDTH:VALUE": the widths of the meaning
    // and value columns.
    void loadColumnWidths(const IniFile& ini, const std::string& section);
    void saveColumnWidths(IniFile& ini, const std::string& section) const;

    // The object shown (not owned; null dataSet shows nothing): its meta
    // group, data set, dictionary and character-set converter. The rows are
    // refilled and the first three columns sized to their contents.
    void setDataSet(const SFElementGroup* metaGroup, const SFElementSet* dataSet, const CTagDic* dictionary,
                    MultibyteCtrl* converter);
    // A file with its own meta group, dictionary and converter; the list
    // holds a count on it while it shows it, so a refill after the image
    // let the file go never reads a freed object.
    void setDataSet(SFDicomFile* file);
    SFDicomFile* getDicomFile() const { return file.get(); }
    // Refills the rows when text differs from the current filter.
    void setFilter(const std::string& text);
    const std::string& getFilter() const { return filter; }
    // Puts the first selected row's text in column on the clipboard; false
    // without a selected row.
    bool copyToClipboard(int column) const;

    // The first visible row, -1 without rows; the rows a page shows.
    int getTopIndex() const;
    int getCountPerPage() const;
    void ensureVisible(int row);

private:
    void fill();

    SFDicomFile::Ptr file;
    const SFElementGroup* metaGroup = nullptr;
    const SFElementSet* dataSet = nullptr;
    const CTagDic* dictionary = nullptr;
    MultibyteCtrl* converter = nullptr;
    std::string filter;
};
