#pragma once

// Sliding plane tilt (mouse mode 39), watching every message. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHSlidingVoxelDegree : public MHandler {
public:
    explicit MHSlidingVoxelDegree(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
