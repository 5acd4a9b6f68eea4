#pragma once

// The rotation-angle inputs: two angles of the active stack (template
// 538) and one angle of an image (template 930). The angles are shown in
// -179..180 and come back in 0..359.

#include "view/dialogs/PopupDialog.h"

class CEditEx;

class InputDegreeDlg : public PopupDialog {
    Q_OBJECT
public:
    InputDegreeDlg(QWidget* parent, int first, int second);
    ~InputDegreeDlg() override;

    // The shown form of an angle, in -179..180.
    static int displayAngle(int angle);

    void OnInitDialog() override;
    void OnOK() override;
    CEditEx* firstEdit() const { return firstEdit_; }
    CEditEx* secondEdit() const { return secondEdit_; }

    int first;
    int second;


private:
    CEditEx* firstEdit_;
    CEditEx* secondEdit_;
};

class InputImageDegreeDlg : public PopupDialog {
    Q_OBJECT
public:
    InputImageDegreeDlg(QWidget* parent, int angle);
    ~InputImageDegreeDlg() override;

    static int displayAngle(int angle);

    void OnInitDialog() override;
    void OnOK() override;
    CEditEx* angleEdit() const { return edit_; }

    int angle;


private:
    CEditEx* edit_;
};

namespace DialogAngles {
// An integer angle brought into 0..359 by whole turns.
int normalised(long long angle);
} // namespace DialogAngles
