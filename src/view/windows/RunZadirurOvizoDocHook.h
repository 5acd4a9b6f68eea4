#pragma once

// The document side of the hand-off to the external 3-D workstation: the
// target stacks' displayed image lists. Installed once at start-up.

#include "view/base/RunZadirurOvizoCtrl.h"

class RunZadirurOvizoDocHook : public RunZadirurOvizoHook {
public:
    std::vector<std::vector<ImageInfo*>> targetImages(QXImageDoc* document, bool activeOnly) override;

    // Registers the process's hook with the controller.
    static void install();
};
