#pragma once

// What the checked edit and combo fields share: the Enter command, the
// colours of the unchanged and changed states, trailing white space.

#include <QColor>

#include <string>
#include <string_view>

class QObject;
class QWidget;

namespace MFCUtil {

// Posts a CommandEvent with the id to target, or without one to the
// top-level window of from.
void postCommand(int commandId, QObject* target, QWidget* from);

// The colour pairs of a checked field: unchanged, changed and (for the
// combo) while the field has the focus; used only when on.
struct FieldColors {
    bool on = false;
    QColor text, background;
    QColor modifiedText, modifiedBackground;
    bool focusOn = false;
    QColor focusBackground;  // with the unchanged text colour

    // Gives the field the pair of its state, or the common palette when off.
    void apply(QWidget* field, bool modified, bool focused) const;
};

// Sets the base and text colours of the field (all colour groups but the
// disabled one); invalid colours give the field the common palette again.
void setFieldColors(QWidget* field, const QColor& text, const QColor& background);

std::string trimTrailingSpace(std::string_view text);

// Every CR and LF removed.
std::string removeLineBreaks(std::string_view text);

} // namespace MFCUtil
