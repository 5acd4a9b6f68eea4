#pragma once

// Selects the display palette for one drawing scope. Drawing here is always
// in true colour, so there is no palette to select and the scope does
// nothing; it stays so that drawing code keeps its shape.

class QPainter;

class ScopedPalette {
public:
    explicit ScopedPalette(QPainter* painter) { (void)painter; }
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;
};
