#pragma once

// The slab projection settings of a stack (template 622): MIP, MinIP or
// average over a number of slices, keeping the slice interval or not, and a
// shift in steps for stereo viewing (left +, right -). The command reads
// the stack's values before and applies them after OK.

#include "view/dialogs/PopupDialog.h"

class CEditEx;
class QCheckBox;
class QComboBox;

class PressDlg : public PopupDialog {
    Q_OBJECT
public:
    // mode: 0 average, 1 MIP, 2 MinIP.
    PressDlg(QWidget* parent, int mode, int sliceCount, int shiftSteps, bool keepInterval);
    ~PressDlg() override;

    static int comboIndexOf(int mode);
    static int modeOf(int comboIndex);

    void OnInitDialog() override;
    void OnOK() override;

    QComboBox* modeCombo() const { return combo_; }
    CEditEx* countEdit() const { return countEdit_; }
    CEditEx* shiftEdit() const { return shiftEdit_; }
    QCheckBox* keepIntervalBox() const { return keep_; }

    int mode;
    int sliceCount;
    int shiftSteps;
    bool keepInterval;


private:
    QComboBox* combo_;
    CEditEx* countEdit_;
    CEditEx* shiftEdit_;
    QCheckBox* keep_;
};
