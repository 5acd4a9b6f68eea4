#pragma once

// What a cardio-thoracic ratio is set up from when it is read for an image:
// the ratio kind, the author and the chest geometry it is placed on (image
// pixels).

#include <string>

struct AntParam {
    int ratioKind = 0;
    std::string user;
    double chestLeft = 0;
    double chestRight = 0;
    double heartLeft = 0;
    double heartRight = 0;
    double baseline = 0;
};
