#pragma once

// The index jump window (template 580): the series of the study shown in
// the active stack with the range of their image numbers, and a jump of the
// active stack to a series, or to one image typed as "series.image". After
// a jump it asks its parent to close it.

#include "view/dialogs/DocumentToolWindow.h"

class CEditEx;
class QLabel;
class QListWidget;
class SeriesInfo;
class StudyInfo;

class IndexJumpDlg : public DocumentToolWindow {
    Q_OBJECT
public:
    IndexJumpDlg(QWidget* parent, QXImageDoc* document);
    ~IndexJumpDlg() override;

    bool create() { return true; }
    void showDialog() override;
    void refresh() override;
    // Enter: jumps to the typed "series.image" (or image of the focus series).
    void OnOK();
    // A double-clicked line: the first image of its series.
    void onLineDoubleClicked(int row);
    // Pages the active stack to the image; false when there is none.
    bool jump(const std::string& seriesKey, const std::string& imageNumber);

    // One list line: the number right-aligned in five places, the range in
    // four each, then the protocol name.
    static std::string lineText(const std::string& seriesNumber, int lowest, int highest, const std::string& protocol);

    QListWidget* list() const { return list_; }
    CEditEx* edit() const { return edit_; }

protected:
    void onDocumentEvent(std::int32_t message) override;
    void accept() override;

private:
    const StudyInfo* listedStudy_ = nullptr;
    QListWidget* list_ = nullptr;
    CEditEx* edit_ = nullptr;
    QLabel* label_ = nullptr;
};
