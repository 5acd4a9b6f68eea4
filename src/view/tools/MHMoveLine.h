#pragma once

// Moving the reference line (mouse mode 7). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHMoveLine : public MHandler {
public:
    explicit MHMoveLine(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
