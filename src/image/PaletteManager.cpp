#include "image/PaletteManager.h"

#include "settings/IniFile.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstring>
#include <string>

PaletteManager& PaletteManager::instance()
{
    static PaletteManager manager;
    return manager;
}

void PaletteManager::clear()
{
    entries_.reset();
    invertedEntries_.reset();
    reservedEntries_ = 0;
    greyLevels_ = 0;
}

void PaletteManager::setup(const IniFile* settings, int displayDepth)
{
    displayBits_ = 8;
    grayscale_ = false;
    smdType_ = 0;
    paletteMode_ = false;
    if (settings) {
        std::string type = settings->getString("MONITOR", "MONITOR_TYPE", "");
        if (type.empty()) {
            if (settings->getBool("QXClient", "SMD", false))
                type = "smd10bit";
            else if (settings->getBool("QXClient", "USE_256_PALETTE", false))
                type = "grayscale";
        }
        if (type == "smd10bit") {
            displayBits_ = 12;
        } else {
            grayscale_ = type == "grayscale";
        }
        const std::string smd = settings->getString("MONITOR", "SMD_TYPE", "");
        smdType_ = smd == "isd" ? 1 : smd == "multiShade" ? 2 : smd == "both" ? 3 : 0;
        paletteMode_ = settings->getBool("MONITOR", "PALETTEMODE", false);
    }
    clear();
    if (displayBits_ != 8) {
        greyLevels_ = 256;
        return;
    }
    if (displayDepth <= 0) {
        const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
        displayDepth = screen ? screen->depth() : 24;
    }
    entries_ = std::make_unique<Table>();
    invertedEntries_ = std::make_unique<Table>();
    if (displayDepth > 8 && !grayscale_) {
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            const auto inv = static_cast<std::uint8_t>(255 - i);
            std::memcpy(&(*entries_)[i * 4], std::array<std::uint8_t, 4>{v, v, v, 0}.data(), 4);
            std::memcpy(&(*invertedEntries_)[i * 4], std::array<std::uint8_t, 4>{inv, inv, inv, 0}.data(), 4);
        }
        return;
    }
    // A palette display or the grey-scale monitor type: system colours keep
    // reservedEntries entries at each end (black below, white above), the
    // grey ramp fills the rest.
    const int colours = grayscale_ ? 256 : (1 << displayDepth);
    if (colours >= 256) {
        reservedEntries_ = 0;
        greyLevels_ = 256;
    } else {
        reservedEntries_ = colours / 2;
        greyLevels_ = 256 - colours;
    }
    for (int k = 0; k < 256; ++k) {
        int grey = 0;
        if (k >= 256 - reservedEntries_)
            grey = 255;
        else if (k >= reservedEntries_)
            grey = greyLevels_ > 1 ? (k - reservedEntries_) * 255 / (greyLevels_ - 1) : 0;
        const auto v = static_cast<std::uint8_t>(grey);
        std::memcpy(&(*entries_)[k * 4], std::array<std::uint8_t, 4>{v, v, v, 0}.data(), 4);
        std::memcpy(&(*invertedEntries_)[(255 - k) * 4], std::array<std::uint8_t, 4>{v, v, v, 0}.data(), 4);
    }
}

void PaletteManager::getEntries(std::uint8_t* destination, bool inverted) const
{
    const Table* table = inverted ? invertedEntries_.get() : entries_.get();
    if (table && destination)
        std::memcpy(destination, table->data(), table->size());
}
