#pragma once

// Image position and paging drags (mouse modes 0, 1, 2, 3, 5). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHImagePos : public MHandler {
public:
    explicit MHImagePos(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
