#pragma once

// Full-divide double click. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHFullDivide : public MHandler {
public:
    explicit MHFullDivide(MHandlerHolder* holder) : MHandler(holder, 1) {}
};
