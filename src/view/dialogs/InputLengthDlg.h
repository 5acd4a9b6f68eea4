#pragma once

// The length inputs of the active stack's reconstruction: the slice
// spacing (template 544) and the slab thickness (template 653), each a real
// number from 0.3 to 999.9 with the unit "mm" or "pixel".

#include "view/dialogs/PopupDialog.h"

class CEditEx;
class QComboBox;

class InputLengthDlg : public PopupDialog {
    Q_OBJECT
public:
    static constexpr double kMinimum = 0.3;
    static constexpr double kMaximum = 999.9;

    ~InputLengthDlg() override;

    double value;
    bool pixels;

    void OnInitDialog() override;
    // Stores and closes for a length in range, else shows the range message.
    void OnOK() override;
    static bool isAccepted(double length) { return length >= kMinimum && length <= kMaximum; }

    CEditEx* lengthEdit() const { return edit_; }
    QComboBox* unitCombo() const { return unit_; }

protected:
    InputLengthDlg(QWidget* parent, double length, bool pixelUnit, int templateId, const char* label, int editId,
                   int rangeMessage);

private:
    CEditEx* edit_;
    QComboBox* unit_;
    int rangeMessage_;
};

class InputDistanceDlg : public InputLengthDlg {
    Q_OBJECT
public:
    InputDistanceDlg(QWidget* parent, double distance, bool pixelUnit);
};

class InputSlabDlg : public InputLengthDlg {
    Q_OBJECT
public:
    InputSlabDlg(QWidget* parent, double thickness, bool pixelUnit);
};
