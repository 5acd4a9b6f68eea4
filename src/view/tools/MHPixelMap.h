#pragma once

// The pixel map. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHPixelMap : public MHandler {
public:
    explicit MHPixelMap(MHandlerHolder* holder) : MHandler(holder, 1) {}
};
