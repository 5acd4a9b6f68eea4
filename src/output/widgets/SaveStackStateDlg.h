#pragma once

// The stack-state save dialog. So far the least of it: the name field that
// the save command reads after OK.

#include <QDialog>

#include <string>

class QLineEdit;

class SaveStackStateDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNameEdit = 3553;

    explicit SaveStackStateDlg(QWidget* parent = nullptr);

    // A copy of the field's text (UTF-8).
    std::string getName() const;
    QLineEdit* nameEdit() const { return name_; }

private:
    QLineEdit* name_;
};
