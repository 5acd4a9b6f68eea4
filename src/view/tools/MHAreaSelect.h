#pragma once

// Area selection (mouse mode 9). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHAreaSelect : public MHandler {
public:
    explicit MHAreaSelect(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
