#pragma once

// The checked text field of the dialogs and panels: refuses every edit that
// would leave its text outside its input rules (the CheckText base, set by a
// format code), keeps a saved value to show whether the user changed the
// field, paints itself in one of two colour pairs (unchanged or changed),
// can post a command on Enter and can move the focus on Enter.

#include "ui/CheckedField.h"
#include "ui/base/CheckText.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include <string>

class CEditEx : public QLineEdit, public CheckText {
    Q_OBJECT
public:
    // Format "" (anything) without a length limit.
    explicit CEditEx(QWidget* parent = nullptr);

    // False, changing nothing, when the rules refuse the text. asSaved makes
    // the text the saved value as well; otherwise the modified state follows.
    bool setText(const std::string& text, bool asSaved);
    // The same, with every CR and LF removed first.
    bool setString(const char* text, bool asSaved);
    // The value in the rules' number format; false when the kind has none.
    // No range check.
    bool setInt(int value, bool asSaved);
    bool setDouble(double value, bool asSaved);

    // The parsed text, or the default when it does not parse or lies outside
    // the rules' limits.
    int getInt(int defaultValue) const;
    double getDouble(double defaultValue) const;
    // min <= value <= max for a text that parses; an empty or unparsable
    // text is not in any range.
    bool isIntInRange(int min, int max) const;
    bool isRealInRange(double min, double max) const;

    // With trim, trailing white space is removed first.
    std::string getText(bool trim) const;
    bool hasText(bool trim) const;
    bool getModified() const { return modified_; }
    const std::string& savedValue() const { return saved_; }

    // Stores the colour pairs of the unchanged and the changed state; on
    // turns them on, off gives the field the common colours again.
    void setColors(bool on, const QColor& text, const QColor& background, const QColor& modifiedText,
                   const QColor& modifiedBackground);
    // Enter posts a CommandEvent with the id to the target, or to the
    // field's top-level window when there is none; 0 for no command.
    void setEnterCommand(int commandId, QObject* target);
    void setRedrawOnFocus(bool on) { redrawOnFocus_ = on; }
    void setSelectAllOnFocus(bool on) { selectAllOnFocus_ = on; }
    // Enter moves the focus to the next control; Esc is swallowed.
    void setEnterMovesFocus(bool on) { enterMovesFocus_ = on; }

    // The letter case of the rules applies to the field through its
    // validator; owners call this once the window exists.
    void applyStyle();
    // modified := text differs from the saved value; repaints on a change.
    void updateModified();

protected:
    void onFormatChanged() override { applyStyle(); }
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool setCheckedText(const std::string& text, bool asSaved);

    bool selectAllOnFocus_ = false;
    int enterCommand_ = 0;
    QPointer<QObject> commandTarget_;
    bool enterMovesFocus_ = false;
    bool redrawOnFocus_ = false;
    std::string saved_;
    bool modified_ = false;
    MFCUtil::FieldColors colors_;
};
