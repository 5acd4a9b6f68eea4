#pragma once

// The picker: a left click on the image puts the pixel value under the
// pointer, cut to two decimals, into the value field that the
// partial-colouring dialog has marked for picking. Answers no message, so
// the later tools still see the press.

#include "view/tools/MHandler.h"

class MHPicker : public MHandler {
public:
    explicit MHPicker(MHandlerHolder* holder) : MHandler(holder, kLeft) {}
    bool onButtonDown(int button, POINT point) override;
};
