#pragma once

// The open report windows of the main frame, one per study. The windows
// come with the reports; until then opening a study's report is logged.

class QWidget;
class QXImageDoc;
class StudyInfo;

class ReportDlgList {
public:
    ReportDlgList(QWidget* frame, QXImageDoc* document) : frame_(frame), document_(document) {}

    // Opens or raises the report window of the study; nothing for null.
    void openReport(StudyInfo* study);
    int openCount() const { return opened_; }
    QWidget* frame() const { return frame_; }
    QXImageDoc* document() const { return document_; }

private:
    QWidget* frame_;
    QXImageDoc* document_;
    int opened_ = 0;
};
