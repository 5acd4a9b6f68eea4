#pragma once

// Builds the stereo pairs of one server study: every image of the study as
// a thumbnail; two selected images become a pair with "指定" (the first the
// left-eye image, holding the second as its paired image), "すべて解除"
// undoes every pair, and OK stores the study's pairs on the server
// ("removeStereo.sql", then "saveStereo.sql" per pair).

#include <QDialog>

#include <memory>

class ImageInfoList;
class PareStereoList;
class StudyInfo;

class PareStereoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kListId = 4478;

    PareStereoDlg(QWidget* parent, StudyInfo* study);
    ~PareStereoDlg() override;

    // Pairs the two selected images; nothing unless exactly two inside the
    // list are selected and neither already holds a partner.
    void onSpecify();
    // Every pair undone, the list back in image order.
    void onReleaseAll();
    // Stores the pairs and closes with Accepted; without a server the
    // dialog stays open; a failed request or an error reply shows message
    // 1865 with the server's text and keeps it open.
    void accept() override;

    ImageInfoList& images() { return *images_; }
    PareStereoList* list() const { return list_; }

private:
    StudyInfo* study_;
    std::unique_ptr<ImageInfoList> images_;
    PareStereoList* list_;
};
