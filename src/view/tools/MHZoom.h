#pragma once

// Zoom (mouse mode 23). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHZoom : public MHandler {
public:
    explicit MHZoom(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
