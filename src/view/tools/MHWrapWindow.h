#pragma once

// The wrap window (mouse mode 20). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHWrapWindow : public MHandler {
public:
    explicit MHWrapWindow(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
