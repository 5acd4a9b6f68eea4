#pragma once

// Selection of panes and images (mouse modes 6, 7, 14, 20). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHSelect : public MHandler {
public:
    explicit MHSelect(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
