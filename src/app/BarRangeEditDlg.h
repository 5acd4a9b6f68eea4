#pragma once

// The gradation bar range of a stack (template 603): a maximum and a
// minimum typed in, or one of the eight presets of the focus image's
// display profile. OK stores the range as the stack's override; a minimum
// above the maximum is refused with message 1881.

#include <QDialog>

#include <array>

class BarPresetData;
class CEditEx;
class ImageModel;
class QPushButton;

class BarRangeEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPresetCount = 8;
    static constexpr int kFirstPresetButton = 3938;

    BarRangeEditDlg(QWidget* parent, ImageModel* stack);
    ~BarRangeEditDlg() override;

    bool OnInitDialog();
    void OnOK();
    void applyPreset(int n);

    CEditEx* minimumEdit() const { return minimumEdit_; }
    CEditEx* maximumEdit() const { return maximumEdit_; }
    QPushButton* presetButton(int n) const { return presetButtons_[static_cast<std::size_t>(n)]; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;
    void done(int result) override;

private:
    void initPresetButton(int n);

    ImageModel* stack_;
    // The focus image's profile presets; null without a profile.
    const std::array<BarPresetData, kPresetCount>* presets_ = nullptr;
    CEditEx* maximumEdit_ = nullptr;
    CEditEx* minimumEdit_ = nullptr;
    std::array<QPushButton*, kPresetCount> presetButtons_{};
    bool initialised_ = false;
};
