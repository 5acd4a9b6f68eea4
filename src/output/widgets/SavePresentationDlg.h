#pragma once

// The reading-state save dialog. So far the least of it: the name field
// (control 3553) and the password field (control 3879) that the save
// commands read after OK; an empty name lets the frame make one from its
// name pattern.

#include <QDialog>

#include <string>

class QLineEdit;

class SavePresentationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNameEdit = 3553;
    static constexpr int kPasswordEdit = 3879;

    explicit SavePresentationDlg(QWidget* parent = nullptr);

    // Copies of the fields' texts (UTF-8).
    std::string getName() const;
    std::string getPassword() const;
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* passwordEdit() const { return password_; }

private:
    QLineEdit* name_;
    QLineEdit* password_;
};
