#pragma once

// The pop-up menu of the right button (mouse modes 14, 15). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHPopup : public MHandler {
public:
    explicit MHPopup(MHandlerHolder* holder) : MHandler(holder, 4) {}
};
