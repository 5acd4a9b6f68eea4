#pragma once

// The combo-box twin of CEditEx: the same input rules guard what is typed
// into the combo's edit field; the combo keeps a saved value and a modified
// flag, paints its field in colour pairs (a third pair while the field has
// the focus), can post an Enter command, move the focus on Enter and accept
// a file or folder dropped on it.

#include "ui/CheckedField.h"
#include "ui/base/CheckText.h"

#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;

class CComboEx : public QComboBox, public CheckText {
    Q_OBJECT
public:
    enum DropMode { kDropNothing = 0, kDropFiles = 1, kDropFolders = 2, kDropFilesAndFolders = 3 };

    explicit CComboEx(QWidget* parent = nullptr);

    // Makes the combo's edit field (none for a list-only combo) follow the
    // rules; until then every typed character is refused. Owners call it
    // once the combo is made editable or not.
    void applyStyle();
    QLineEdit* editField() const { return editField_; }

    // As the setters of CEditEx; line breaks are always removed by setString.
    bool setText(const std::string& text, bool asSaved);
    bool setString(const char* text, bool asSaved);
    std::string getText(bool trim) const;
    bool getModified() const { return modified_; }
    void updateModified();

    // Modes 1 to 3 accept drops and remember where to announce them; any
    // other mode accepts none and forgets both.
    void setDropMode(unsigned mode, QObject* notifyWindow, std::uint32_t notifyMessage);
    const std::string& droppedPath() const { return droppedPath_; }
    // Takes the first path when it exists and fits the mode: announced to the
    // notify window (a WindowMessageEvent, the control id as wParam) when one
    // is set, else the combo's text.
    virtual void onDropFile(const std::vector<std::string>& paths);

    // Flags and colours, set by the owners.
    bool selectAllOnFocus = false;
    int enterCommand = 0;
    QPointer<QObject> commandTarget;
    bool enterMovesFocus = false;
    bool redrawOnFocus = false;
    MFCUtil::FieldColors colors;
    // Applies the colours after the owner changed them.
    void applyColors();

protected:
    void onFormatChanged() override { applyStyle(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // True when the key was taken by the combo's rules.
    bool handleKey(QKeyEvent* event);
    void onFocusChange(bool in);

    QLineEdit* editField_ = nullptr;
    unsigned dropMode_ = kDropNothing;
    QPointer<QObject> dropNotifyWindow_;
    std::uint32_t dropNotifyMessage_ = 0;
    std::string droppedPath_;
    std::string saved_;
    bool modified_ = false;
};

// A combo of the scalable font faces of the system, optionally only the
// fixed-pitch ones; vertical-writing variants ("@...") are left out.
class FontFaceCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FontFaceCombo(QWidget* parent = nullptr) : QComboBox(parent) {}
    void fill();
    // Adds a face unless it is a vertical variant or listed already.
    void addFace(const QString& face);

    bool fixedPitchOnly = false;
};
