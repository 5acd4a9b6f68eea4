#include "view/tools/VirtualKeyFromEvent.h"

#include "view/base/VirtualKey.h"

#include <QKeyEvent>

#include <utility>

namespace {

// X11 (evdev) key codes of the digit row and the punctuation keys, with the
// virtual keys a Japanese keyboard gives for them.
unsigned virtualKeyFromScanCode(quint32 code)
{
    if (code >= 10 && code <= 18)
        return '1' + (code - 10);
    switch (code) {
    case 19: return '0';
    case 20: return vk::OemMinus;
    case 21: return vk::Oem7;
    case 34: return vk::Oem3;
    case 35: return vk::Oem4;
    case 47: return vk::OemPlus;
    case 48: return vk::Oem1;
    case 51: return vk::Oem6;
    case 59: return vk::OemComma;
    case 60: return vk::OemPeriod;
    case 61: return vk::Oem2;
    case 97: return vk::Oem102;
    case 132: return vk::Oem5;
    default: return 0;
    }
}

// Digits and punctuation by the Qt key, plain and shifted as the Japanese
// layout puts them.
unsigned virtualKeyFromSymbol(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<unsigned>('0' + (key - Qt::Key_0));
    static const std::pair<int, unsigned> symbols[] = {
        {Qt::Key_Exclam, '1'}, {Qt::Key_QuoteDbl, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'}, {Qt::Key_Ampersand, '6'}, {Qt::Key_Apostrophe, '7'}, {Qt::Key_ParenLeft, '8'},
        {Qt::Key_ParenRight, '9'},
        {Qt::Key_Minus, vk::OemMinus}, {Qt::Key_Equal, vk::OemMinus},
        {Qt::Key_AsciiCircum, vk::Oem7}, {Qt::Key_AsciiTilde, vk::Oem7},
        {Qt::Key_At, vk::Oem3}, {Qt::Key_QuoteLeft, vk::Oem3},
        {Qt::Key_BracketLeft, vk::Oem4}, {Qt::Key_BraceLeft, vk::Oem4},
        {Qt::Key_BracketRight, vk::Oem6}, {Qt::Key_BraceRight, vk::Oem6},
        {Qt::Key_Semicolon, vk::OemPlus}, {Qt::Key_Plus, vk::OemPlus},
        {Qt::Key_Colon, vk::Oem1}, {Qt::Key_Asterisk, vk::Oem1},
        {Qt::Key_Comma, vk::OemComma}, {Qt::Key_Less, vk::OemComma},
        {Qt::Key_Period, vk::OemPeriod}, {Qt::Key_Greater, vk::OemPeriod},
        {Qt::Key_Slash, vk::Oem2}, {Qt::Key_Question, vk::Oem2},
        {Qt::Key_Backslash, vk::Oem102}, {Qt::Key_Underscore, vk::Oem102},
        {Qt::Key_yen, vk::Oem5}, {Qt::Key_Bar, vk::Oem5},
    };
    for (const auto& [qtKey, code] : symbols) {
        if (qtKey == key)
            return code;
    }
    return 0;
}

unsigned virtualKeyOfKeypad(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return vk::Numpad0 + static_cast<unsigned>(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Slash: return vk::Divide;
    case Qt::Key_Asterisk: return vk::Multiply;
    case Qt::Key_Minus: return vk::Subtract;
    case Qt::Key_Plus: return vk::Add;
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::Decimal;
    default: return 0;
    }
}

unsigned virtualKeyOfControl(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    default: return 0;
    }
}

} // namespace

unsigned util::virtualKeyFromEvent(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>('A' + (key - Qt::Key_A));
    if (event.modifiers() & Qt::KeypadModifier) {
        if (unsigned code = virtualKeyOfKeypad(key))
            return code;
    }
    if (unsigned code = virtualKeyOfControl(key))
        return code;
    if (event.nativeScanCode() != 0) {
        if (unsigned code = virtualKeyFromScanCode(event.nativeScanCode()))
            return code;
    }
    return virtualKeyFromSymbol(key);
}
