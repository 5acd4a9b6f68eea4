#include "view/base/KeyState.h"

KeyState& KeyState::current()
{
    static KeyState state;
    return state;
}
