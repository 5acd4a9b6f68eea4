#pragma once

// Perfusion ROIs. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHPerfAnalysROI : public MHandler {
public:
    explicit MHPerfAnalysROI(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
