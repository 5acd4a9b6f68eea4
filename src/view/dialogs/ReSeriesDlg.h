#pragma once

// Changes the order of the series of one server study: the series as a row
// of thumbnails that the user drags into a new order; "保存" stores, for
// every image, the 1-based place of its series on the server
// ("ReSeriesSave.sql"); "元に戻す" goes back to the series-number order.

#include <QDialog>

class ImageInfo;
class ReSeriesListCtrl;
class StudyInfo;

class ReSeriesDlg : public QDialog {
    Q_OBJECT
public:
    ReSeriesDlg(QWidget* parent, StudyInfo* study);
    ~ReSeriesDlg() override;

    // Stores the image's series place (attribute 12) for the study; message
    // 948 without a server, 2664 with the server's text when the exchange
    // fails or the reply carries an error.
    static bool saveImageSeries(StudyInfo& study, ImageInfo& image);

    // Saves every image in the row's order and closes with Accepted; the
    // first failure stops and keeps the dialog open.
    void accept() override;
    void onRestore();
    ReSeriesListCtrl* list() const { return list_; }

private:
    StudyInfo* study_;
    ReSeriesListCtrl* list_;
};
