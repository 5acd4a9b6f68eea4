#pragma once

// One displayed-area item of a grayscale softcopy presentation state: the
// images it applies to, the presentation size mode with its magnification
// ratio, and the displayed area (image pixels, left-top to right-bottom).
// A plain record that the presentation-state reader fills; the placement of
// the area in a tile is computed here.

#include <string>
#include <vector>

class GSPSDisplayArea {
public:
    // A referenced image: its SOP Instance UID and, when not empty, the
    // 1-based frame number ("%d") the item is limited to.
    struct Reference {
        std::string sopUid;
        std::string frame;
    };
    // No references: the item applies to every image.
    std::vector<Reference> references;
    int sizeMode = 0;
    double magnification = 1.0;
    long left = 0, top = 0, right = 0, bottom = 0;

    bool appliesTo(const std::string& sopUid, const std::string& frame) const;
    // Right not beyond left, or bottom not beyond top.
    bool isEmptyArea() const { return right <= left || bottom <= top; }

    // The scale that fits the area into a tile of width x height, and the
    // pan that puts the area's centre in the tile's centre: the centre is
    // taken in whole pixels, the pan rounded half away from zero. False for
    // an empty area or tile.
    struct Placement {
        double scale = 0;
        long panX = 0;
        long panY = 0;
    };
    bool placeIn(int width, int height, Placement& out) const;
};
