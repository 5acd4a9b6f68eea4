#pragma once

// The picker: a left click that picks a point for a waiting operation. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHPicker : public MHandler {
public:
    explicit MHPicker(MHandlerHolder* holder) : MHandler(holder, 1) {}
};
