#pragma once

// Next-series click of the middle button. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHNextSeries : public MHandler {
public:
    explicit MHNextSeries(MHandlerHolder* holder) : MHandler(holder, 2) {}
};
