#pragma once

// A small modal input dialog placed at the stored pop-up position: its
// initialisation runs once before it is first shown, Enter and OK run its
// check (which accepts or keeps it open), and closing stores the pop-up
// centre for the next one.

#include <QDialog>

class QGridLayout;

class PopupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PopupDialog(QWidget* parent);
    ~PopupDialog() override;

    virtual void OnInitDialog() = 0;
    virtual void OnOK() = 0;

protected:
    // The OK and Cancel buttons (ids 1 and 2) across the row of the layout.
    void addOkCancel(QGridLayout* layout, int row, int columns);
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void done(int result) override;
    // Moves the dialog to the pop-up position (OnInitDialog calls it).
    void placeAtPopupPosition();

private:
    bool initialised_ = false;
};
