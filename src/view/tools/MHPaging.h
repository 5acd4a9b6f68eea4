#pragma once

// Paging by the middle button and the wheel. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHPaging : public MHandler {
public:
    explicit MHPaging(MHandlerHolder* holder) : MHandler(holder, 2) {}
};
