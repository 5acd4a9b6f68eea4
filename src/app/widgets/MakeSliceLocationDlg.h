#pragma once

// The slice-location dialog (dialog 590): the user confirms or enters the
// slice thickness in millimetres with which the target stacks' images get
// slice locations in image-number order, counted from the selected image.
// OK accepts only a thickness above 0.

#include <QDialog>

class CEditEx;
class IMainFrame;
class ImageInfo;

class MakeSliceLocationDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 590;
    static constexpr int kEditId = 4593;

    // image: the focus image of the focus stack, or null; its slice
    // thickness (when it has one) is the proposal, else 0. places moves
    // the dialog to the pop-up position (may be null).
    MakeSliceLocationDlg(QWidget* parent, ImageInfo* image, IMainFrame* places = nullptr);

    // The thickness; read after OK.
    double m_thickness = 0;
    CEditEx* edit() const { return m_edit; }

    void accept() override { OnOK(); }

protected:
    void OnInitDialog();
    void OnOK();
    void showEvent(QShowEvent* event) override;

private:
    CEditEx* m_edit;
    IMainFrame* places_;
    bool initialised_ = false;
};
