#pragma once

// Calibration (mouse modes 16, 31, 32, 33). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHRescale : public MHandler {
public:
    explicit MHRescale(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
