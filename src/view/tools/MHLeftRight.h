#pragma once

// Left-right frame offset (mouse mode 21). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHLeftRight : public MHandler {
public:
    explicit MHLeftRight(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
