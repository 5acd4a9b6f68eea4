#pragma once

// Dragging an image out of the pane. The tool's behaviour comes with its own
// feature; until then it answers no message.

#include "view/tools/MHandler.h"

class MHImageCopy : public MHandler {
public:
    explicit MHImageCopy(MHandlerHolder* holder) : MHandler(holder, 255) {}
};
