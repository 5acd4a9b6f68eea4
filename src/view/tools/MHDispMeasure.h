#pragma once

// Display measure (mouse mode 15). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHDispMeasure : public MHandler {
public:
    explicit MHDispMeasure(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
