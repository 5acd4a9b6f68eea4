#pragma once

// Quick distance (mouse modes 14, 30). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHTinyDistance : public MHandler {
public:
    explicit MHTinyDistance(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
