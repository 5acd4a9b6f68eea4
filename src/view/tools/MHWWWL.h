#pragma once

// Window width and level (mouse mode 6). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHWWWL : public MHandler {
public:
    explicit MHWWWL(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
