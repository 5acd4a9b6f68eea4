#pragma once

// The messages of the mouse-tool router: the window-message numbers, the
// button bits of wParam and the point packed into lParam as two signed
// 16-bit halves (x low, y high). The pane builds them from its Qt events
// (RouterInput) and hands them to MHandlerHolder::routeMessage.

#include "util/WinTypes.h"

#include <cstdint>

enum RouterMessageId : unsigned {
    WM_KILLFOCUS = 0x0008,
    WM_NCACTIVATE = 0x0086,
    WM_KEYDOWN = 0x0100,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_CAPTURECHANGED = 0x0215,
    WM_MOUSEHOVER = 0x02A1,
};

// WM_NCACTIVATE: wParam 0 for a deactivation. WM_CAPTURECHANGED: lParam
// the widget that takes the capture (its pointer value), 0 when unknown.
// WM_KEYDOWN: wParam the virtual-key code, bit 30 of lParam for a repeat.

// The button and modifier bits of a mouse message's wParam.
inline constexpr std::uintptr_t MK_LBUTTON = 0x0001;
inline constexpr std::uintptr_t MK_RBUTTON = 0x0002;
inline constexpr std::uintptr_t MK_SHIFT = 0x0004;
inline constexpr std::uintptr_t MK_CONTROL = 0x0008;
inline constexpr std::uintptr_t MK_MBUTTON = 0x0010;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

struct RouterMessage {
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// lParam of a point: x in the low 16 bits, y in the next 16, each cut to a
// signed 16-bit value.
inline LPARAM makePointParam(int x, int y)
{
    auto low = static_cast<std::uint16_t>(static_cast<std::int16_t>(x));
    auto high = static_cast<std::uint16_t>(static_cast<std::int16_t>(y));
    return static_cast<LPARAM>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

inline POINT pointFromParam(LPARAM lParam)
{
    auto bits = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam));
    return POINT{static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

// The signed wheel amount in the high word of a wheel message's wParam.
inline WPARAM makeWheelParam(int delta, WPARAM keys)
{
    auto high = static_cast<std::uint16_t>(static_cast<std::int16_t>(delta));
    return (static_cast<WPARAM>(high) << 16) | (keys & 0xFFFF);
}

inline int wheelDeltaFromParam(WPARAM wParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF));
}
