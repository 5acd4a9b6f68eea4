#pragma once

// The clip memo: a small modeless, resizable note window of the main frame
// (dialog 593). The text lives in one process-wide memo text, so it
// survives closing and opening the window; OK keeps it and puts it on the
// clipboard as plain text, Cancel (and closing the window) empties it. The
// font size and the window rectangle are remembered in the previous-value
// ini ([MemoDlg] FontSize, "RECT:Memo").

#include <QDialog>

#include <memory>
#include <string>

class CEditFlex;
class IMainFrame;
class QRadioButton;
class SizingDlgUtil;

class MemoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 593;
    static constexpr int kEditId = 4579;
    static constexpr int kLargeId = 2954, kMediumId = 2964, kSmallId = 2965, kSizeLabelId = 4356;
    // Point sizes of the three radio buttons (large, medium, small).
    static constexpr int kPointSizes[3] = {32, 16, 10};

    // frame: the parent; places keeps the window rectangle (may be null).
    MemoDlg(QWidget* frame, IMainFrame* places);
    ~MemoDlg() override;

    // Makes the window's contents ready to show: the field takes the memo
    // text, the font size and the rectangle are read back. False when the
    // window cannot be made.
    bool create();

    // The process-wide memo text.
    static std::string& memoText();

    int fontSize() const { return m_fontSize; }
    CEditFlex* edit() const { return m_edit; }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    void OnInitDialog();
    void OnOK();
    void OnCancel();
    void onFontSize();
    void OnDestroy();
    void resizeEvent(QResizeEvent* event) override;

private:
    void end(int result);
    QRadioButton* radio(int index) const;

    IMainFrame* m_places;
    CEditFlex* m_edit = nullptr;
    int m_fontSize = 2;
    std::unique_ptr<SizingDlgUtil> m_sizing;
    bool m_created = false;
};
