#pragma once

// Shutters (mouse mode 10). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHShutter : public MHandler {
public:
    explicit MHShutter(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
