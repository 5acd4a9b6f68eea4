#pragma once

// Frame offset drag (mouse mode 3). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHFrameMove : public MHandler {
public:
    explicit MHFrameMove(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
