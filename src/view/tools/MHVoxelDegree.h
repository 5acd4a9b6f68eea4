#pragma once

// Plane tilt (mouse mode 8). The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHVoxelDegree : public MHandler {
public:
    explicit MHVoxelDegree(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
