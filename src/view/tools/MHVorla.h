#pragma once

// Clinical-trial judging marks. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHVorla : public MHandler {
public:
    explicit MHVorla(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
