#pragma once

// The editor of a study's extra values: height and weight with the BMI
// they give, the study comment and the PET values of SUV (decay-correction
// reference, administration and acquisition times, half-life, injected
// dose). It reads them from the study and OK writes columns 56 to 63 back
// and completes the study; saving on the server is the caller's. Cancel
// changes nothing. Each time picker has a check box for its on state: off
// empties its column. It opens at the application's popup position and
// leaves its centre there when it closes.

#include <QDialog>

#include <string>

class CEditFlex;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class StudyInfo;

class EditStudyInfoExDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 657;
    static constexpr int kHeightId = 3112;
    static constexpr int kWeightId = 4897;
    static constexpr int kBmiId = 2305;
    static constexpr int kCommentId = 2494;
    static constexpr int kDecayId = 2597;
    static constexpr int kStartTimeId = 4440;
    static constexpr int kAcquisitionTimeId = 2093;
    static constexpr int kHalfLifeId = 3104;
    static constexpr int kDoseId = 4682;
    static constexpr int kOkId = 1;
    static constexpr int kCancelId = 2;
    // The template's size in dialog units of its font.
    static constexpr int kWidthDlu = 253;
    static constexpr int kHeightDlu = 222;

    EditStudyInfoExDlg(QWidget* parent, StudyInfo* study);
    ~EditStudyInfoExDlg() override;

    void OnInitDialog();
    void OnOK();
    void onWeightHeightChange();
    // valid and a value not 0: the value read as hhmmss (rounded) shown
    // switched on; otherwise the current time switched off.
    void setTimeControl(QTimeEdit* picker, QCheckBox* on, bool valid, double value);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
    StudyInfo* study_;
    CEditFlex* height_ = nullptr;
    CEditFlex* weight_ = nullptr;
    QLineEdit* bmi_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QComboBox* decay_ = nullptr;
    QTimeEdit* startTime_ = nullptr;
    QCheckBox* startOn_ = nullptr;
    QTimeEdit* acquisitionTime_ = nullptr;
    QCheckBox* acquisitionOn_ = nullptr;
    CEditFlex* halfLife_ = nullptr;
    CEditFlex* dose_ = nullptr;
};
