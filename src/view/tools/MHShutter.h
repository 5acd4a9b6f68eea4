#pragma once

// Drawing and editing display shutters (mouse mode 10): the annotation
// tool's machine on the image's shutter container, with the shape of
// [STATE] SHUTTER_MODE (51 rectangle, 52 polygon, 53 circle) drawn white.

#include "view/tools/MHAnt.h"

class MHShutter : public MHAnt {
public:
    explicit MHShutter(MHandlerHolder* holder) : MHAnt(holder, true) {}

    bool prepareParam(ImageInfo& image, bool ctrl) override;
};
