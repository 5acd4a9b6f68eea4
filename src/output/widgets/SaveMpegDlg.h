#pragma once

// The movie save dialog: where the movie of one image is stored. So far
// the least of it: the file path (control 3586), proposed as the image's
// SOP Instance UID with ".mpg" in the given folder, and OK or Cancel.

#include <QDialog>

#include <string>

class QLineEdit;

class SaveMpegDlg : public QDialog {
    Q_OBJECT
public:
    SaveMpegDlg(QWidget* parent, const std::string& folder, const std::string& baseName);

    // The chosen path; read after OK.
    std::string getPath() const { return path_; }
    void accept() override;

private:
    QLineEdit* edit_;
    std::string path_;
};
