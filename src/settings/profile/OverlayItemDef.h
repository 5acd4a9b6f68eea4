#pragma once

// The built-in items of the overlay format texts: 102 named items (patient
// name, study date, slice position, window values, ...) indexed by their kind,
// each with the title editors show, its default prefix and default suffix;
// and the per-item prefix, suffix and decimal-place settings, stored under
// the item names in three sections of the viewer's settings.

#include <array>
#include <string>

class IniFile;

struct OverlayItemDef {
    const char* name;           // the keyword of the format text
    std::string title;          // in the language of the message table
    std::string defaultPrefix;  // in the language of the message table
    const char* defaultSuffix;
};

inline constexpr int kOverlayItemCount = 102;

using OverlayItemTexts = std::array<std::string, kOverlayItemCount>;
using OverlayItemInts = std::array<int, kOverlayItemCount>;

// The item of a kind 0..101 (no range check). The titles follow every change
// of the message table.
OverlayItemDef* getOverlayItem(int index);
// The kind of the item of that name (exact, case-sensitive); -1 for none.
int findOverlayItem(const std::string& name);
// Fills the titles and the message-based default prefixes from the active
// message table.
void loadOverlayItemTitles();

// Value i is the section's key of item i's name, else the item's default
// (prefix, suffix) or -1 (decimal places; negative: no rounding).
void readOverlayItemPrefixes(const IniFile& ini, OverlayItemTexts& values, const std::string& section);
void readOverlayItemSuffixes(const IniFile& ini, OverlayItemTexts& values, const std::string& section);
void readOverlayItemInts(const IniFile& ini, OverlayItemInts& values, const std::string& section);
// Removes the section, then writes the values that differ from their default.
void writeOverlayItemPrefixes(IniFile& ini, const OverlayItemTexts& values, const std::string& section);
void writeOverlayItemSuffixes(IniFile& ini, const OverlayItemTexts& values, const std::string& section);
void writeOverlayItemInts(IniFile& ini, const OverlayItemInts& values, const std::string& section);
