#pragma once

// The magnifier (mouse mode 24). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHGlass : public MHandler {
public:
    explicit MHGlass(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
