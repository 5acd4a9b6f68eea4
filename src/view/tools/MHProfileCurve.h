#pragma once

// The profile curve. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHProfileCurve : public MHandler {
public:
    explicit MHProfileCurve(MHandlerHolder* holder) : MHandler(holder, 1) {}
};
