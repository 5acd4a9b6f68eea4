#pragma once

// The virtual-key codes of the key tables (the codes stored with a key
// binding and handed to the key translation).

namespace vk {

inline constexpr unsigned Back = 0x08;
inline constexpr unsigned Tab = 0x09;
inline constexpr unsigned Return = 0x0D;
inline constexpr unsigned Shift = 0x10;
inline constexpr unsigned Control = 0x11;
inline constexpr unsigned Menu = 0x12;
inline constexpr unsigned Escape = 0x1B;
inline constexpr unsigned Space = 0x20;
inline constexpr unsigned Prior = 0x21;
inline constexpr unsigned Next = 0x22;
inline constexpr unsigned End = 0x23;
inline constexpr unsigned Home = 0x24;
inline constexpr unsigned Left = 0x25;
inline constexpr unsigned Up = 0x26;
inline constexpr unsigned Right = 0x27;
inline constexpr unsigned Down = 0x28;
inline constexpr unsigned Insert = 0x2D;
inline constexpr unsigned Delete = 0x2E;
inline constexpr unsigned Key0 = 0x30;  // '0' to '9' are 0x30 to 0x39
inline constexpr unsigned KeyA = 0x41;  // 'A' to 'Z' are 0x41 to 0x5A
inline constexpr unsigned Numpad0 = 0x60;  // to 0x69
inline constexpr unsigned Multiply = 0x6A;
inline constexpr unsigned Add = 0x6B;
inline constexpr unsigned Subtract = 0x6D;
inline constexpr unsigned Decimal = 0x6E;
inline constexpr unsigned Divide = 0x6F;
inline constexpr unsigned F1 = 0x70;  // to F12 0x7B
inline constexpr unsigned LShift = 0xA0;
inline constexpr unsigned RShift = 0xA1;
// The keys of the Japanese keyboard layout.
inline constexpr unsigned Oem1 = 0xBA;       // ':'
inline constexpr unsigned OemPlus = 0xBB;    // ';'
inline constexpr unsigned OemComma = 0xBC;   // ','
inline constexpr unsigned OemMinus = 0xBD;   // '-'
inline constexpr unsigned OemPeriod = 0xBE;  // '.'
inline constexpr unsigned Oem2 = 0xBF;       // '/'
inline constexpr unsigned Oem3 = 0xC0;       // '@'
inline constexpr unsigned Oem4 = 0xDB;       // '['
inline constexpr unsigned Oem5 = 0xDC;       // the yen key
inline constexpr unsigned Oem6 = 0xDD;       // ']'
inline constexpr unsigned Oem7 = 0xDE;       // '^'
inline constexpr unsigned Oem102 = 0xE2;     // '\'

} // namespace vk
