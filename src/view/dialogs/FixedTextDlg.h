#pragma once

// The editor of the 20 fixed phrases of the annotation tools (template
// 607): per row the phrase, its text colour and whether it is drawn on a
// filled background. OK stores the rows in the viewer configuration, which
// writes them with the other viewer settings; "clear all" empties the rows
// without storing; Cancel changes nothing.

#include "view/dialogs/PopupDialog.h"

#include <array>

class CEditEx;
class ColorSelBtn;
class QCheckBox;
class QXImageConf;

class FixedTextDlg : public PopupDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 20;
    static constexpr int kFirstEditId = 2912;
    static constexpr int kFirstColorId = 2449;
    static constexpr int kFirstFillId = 2862;
    static constexpr int kClearAllId = 2402;
    static constexpr int kMaxLength = 256;

    // conf: the configuration edited (null: the viewer's own).
    explicit FixedTextDlg(QWidget* parent, QXImageConf* conf = nullptr);
    ~FixedTextDlg() override;

    void OnInitDialog() override;
    void OnOK() override;
    // Every row empty, white and without background; nothing stored.
    void onClearAll();

    CEditEx* textEdit(int row) const { return edits_[std::size_t(row)]; }
    ColorSelBtn* colorButton(int row) const { return colors_[std::size_t(row)]; }
    QCheckBox* fillCheck(int row) const { return fills_[std::size_t(row)]; }

private:
    QXImageConf* conf_;
    std::array<CEditEx*, kRows> edits_{};
    std::array<ColorSelBtn*, kRows> colors_{};
    std::array<QCheckBox*, kRows> fills_{};
};
