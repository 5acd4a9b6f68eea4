#pragma once

// What the circle annotations share: whether a circle draws its centre mark.
// The circle shape itself comes with the annotation model.

class AntCircle {
public:
    AntCircle() = delete;

    static void setDrawCenter(bool on);
    static bool isDrawCenter();
};
