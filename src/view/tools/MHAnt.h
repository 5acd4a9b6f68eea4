#pragma once

// Drawing and editing annotations. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHAnt : public MHandler {
public:
    explicit MHAnt(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
