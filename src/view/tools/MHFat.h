#pragma once

// Fat analysis regions. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHFat : public MHandler {
public:
    explicit MHFat(MHandlerHolder* holder) : MHandler(holder, 1) {}
};
