#pragma once

// The display the viewer drives (ordinary, grey-scale, or a 10-bit medical
// display) and the 256-entry grey colour table that 8-bit renderings use as
// their bitmap palette, normal and inverted. One process-wide instance,
// written by setup() on the user-interface thread before any image is drawn
// and only read afterwards. Displays here have no hardware palette, so no
// logical palette is ever made or realised.

#include <array>
#include <cstdint>
#include <memory>

class IniFile;

class PaletteManager {
public:
    using Table = std::array<std::uint8_t, 1024>;

    static PaletteManager& instance();

    // Reads the monitor kind from the start-up settings (null: an ordinary
    // display) and makes the colour tables. displayDepth is the display's
    // bits per pixel; 0 asks the primary screen (24 without one).
    void setup(const IniFile* settings, int displayDepth = 0);
    // Frees the tables.
    void clear();
    // Asks for the logical palette to be realised: false, there is none.
    bool realize() const { return false; }
    bool hasPalette() const { return false; }
    // Copies the inverted or normal table (blue, green, red, 0 per entry);
    // leaves destination alone when there is no table.
    void getEntries(std::uint8_t* destination, bool inverted) const;

    int displayBits() const { return displayBits_; }
    bool isGrayscale() const { return grayscale_; }
    int smdType() const { return smdType_; }
    bool paletteMode() const { return paletteMode_; }
    int reservedEntries() const { return reservedEntries_; }
    int greyLevels() const { return greyLevels_; }

private:
    int displayBits_ = 8;
    bool grayscale_ = false;
    int smdType_ = 0;
    bool paletteMode_ = false;
    std::unique_ptr<Table> entries_;
    std::unique_ptr<Table> invertedEntries_;
    int reservedEntries_ = 0;
    int greyLevels_ = 0;
};

// Selects the display palette into a painter for one drawing. Without
// hardware palettes there is nothing to select: the scope only marks the
// drawing paths that would need it.
class ScopedPalette {
public:
    explicit ScopedPalette(void* /*dc*/) {}
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;
};
