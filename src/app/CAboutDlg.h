#pragma once

// The built-in about box: the program's name, version and build date, with
// an OK button. So far the least of it; the full dialog comes with the
// application-wide services.

#include <QDialog>

#include <string>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr, const std::string& buildDate = {});
    ~CAboutDlg() override;
};
