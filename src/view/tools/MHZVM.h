#pragma once

// Screening-mode findings. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHZVM : public MHandler {
public:
    explicit MHZVM(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
