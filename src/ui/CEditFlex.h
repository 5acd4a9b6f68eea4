#pragma once

// The in-place text editor of the text annotations: a small bordered
// multi-line field opened at a point of its parent, growing with its text
// line by line, telling its parent when it starts, changes and ends, and
// deleting itself once it has ended. Its input rules are a CheckText
// (anything accepted unless the owner sets a format). A field that create
// never opened is a dialog's plain multi-line field: it neither ends nor
// deletes itself, and leaves Esc to the dialog.

#include "ui/base/CheckText.h"

#include <QPlainTextEdit>
#include <QPoint>

#include <cstdint>
#include <string>

class CEditFlex : public QPlainTextEdit, public CheckText {
    Q_OBJECT
public:
    // What the parent is told, as wParam of the notification message.
    enum Notification {
        kCreated = 0,        // lParam: the editor
        kChanged = 1,        // the text changed and the box was resized
        kEndedExisting = 2,  // existing text: Esc or the focus left
        kEndedNew = 3,       // new text: Esc, Enter or the focus left
        kEndedByEnter = 4,   // existing text: Enter
    };
    static constexpr std::uint32_t kNotifyMessage = 1071;

    // existingText: an existing text is edited (the box's top-left at the
    // point, the text selected); else a new one (the box centred vertically
    // on the point). ownerValue comes back as lParam of the notifications.
    CEditFlex(bool existingText, std::intptr_t ownerValue);

    // Opens the editor on parent at the point (parent's coordinates) in the
    // face of message 945 at pointSize tenths of a point; notifications go to
    // the parent as WindowMessageEvent with message (0: none). ownerTag is
    // not used. False, sending nothing, without a parent or a point.
    bool create(QWidget* parent, std::uint32_t message, const QPoint* at, int pointSize, int ownerTag, int margin,
                bool enterEnds, const char* text);

    // Makes a field that create never opened a dialog's one-line field: one
    // line high, its rules checked on every change (a refused text stays
    // as it was), Enter left to the dialog's default button and Tab moving
    // the focus on.
    void setDialogLine();
    bool isDialogLine() const { return dialogLine_; }

    // The text with line breaks as LF.
    const std::string& currentText() const { return currentText_; }
    bool isEnding() const { return ending_; }
    bool isComposing() const { return composing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void onTextChanged();
    void checkDialogLine();
    void grow();
    void end(Notification how);
    void notify(int code, std::intptr_t lParam);
    QSize textSize(const QString& text) const;

    bool existingText_;
    QWidget* parent_ = nullptr;
    std::intptr_t ownerValue_;
    QPoint point_;
    bool composing_ = false;
    bool ending_ = false;
    int margin_ = 2;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
    bool enterEnds_ = false;
    bool dialogLine_ = false;
    std::uint32_t message_ = 0;
    std::string currentText_;
    std::string lastGood_;
};
