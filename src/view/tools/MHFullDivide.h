#pragma once

// The left double click on a pane: on the stack's drag-out area it copies
// the stack (menu command COPY_STACK); with Ctrl on an oblique plane it
// centres the plane there; elsewhere it runs the main frame's configured
// double-click action.

#include "view/tools/MHandler.h"

class MHFullDivide : public MHandler {
public:
    static constexpr unsigned kCopyStackCommand = 33040;

    explicit MHFullDivide(MHandlerHolder* holder) : MHandler(holder, kLeft) {}
    ~MHFullDivide() override;
    bool onButtonDblClk(int button, POINT point) override;
};
