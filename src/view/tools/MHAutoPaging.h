#pragma once

// Automatic paging drag (mouse mode 4). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHAutoPaging : public MHandler {
public:
    explicit MHAutoPaging(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
