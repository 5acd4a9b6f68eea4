#pragma once

// The histogram region. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHHistgram : public MHandler {
public:
    explicit MHHistgram(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
