#pragma once

// The virtual-key code of a Qt key event, as the key tables store them.

class QKeyEvent;

namespace util {

// Letters from the Qt key; digits and the punctuation keys of the Japanese
// layout from the physical key (the X11 key code), since the Qt key of
// Shift+1 is "!"; keypad keys from the keypad modifier; a table of Qt keys
// where the event has no key code. 0 for a key the tables do not know.
unsigned virtualKeyFromEvent(const QKeyEvent& event);

} // namespace util
