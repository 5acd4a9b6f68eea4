#pragma once

// The calibration length: the real length, in millimetres, of the line just
// drawn with the calibration tool (template 630). The last length entered
// is kept in the previous-value ini and shown at the next use.

#include "view/dialogs/PopupDialog.h"

class CEditEx;

class RescaleDlg : public PopupDialog {
    Q_OBJECT
public:
    static constexpr const char* kSection = "RESCALEDLG";
    static constexpr const char* kKey = "DISTANCE";
    static constexpr double kDefaultDistance = 10;

    explicit RescaleDlg(QWidget* parent);
    ~RescaleDlg() override;

    void OnInitDialog() override;
    // Stores and closes for a length that is finite and above 0; any other
    // text keeps the dialog open and the stored length as it was.
    void OnOK() override;
    // The length entered (valid after OK; 0 before).
    double getValue() const { return value; }
    static bool isAccepted(double length);

    CEditEx* lengthEdit() const { return edit_; }

private:
    double value = 0;
    CEditEx* edit_;
};
