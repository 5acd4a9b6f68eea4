#pragma once

// Fusion rate (mouse mode 25). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHFusionRate : public MHandler {
public:
    explicit MHFusionRate(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
