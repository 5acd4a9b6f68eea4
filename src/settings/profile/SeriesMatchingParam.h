#pragma once

// The series-matching settings of the common settings, per modality: how
// each of nine items of a series is compared (mode, method, case), how much
// it weighs and how similar a series must be. [SERIES_MATCHING] LIST names
// the sets; each set is read from [SERIES_MATCHING:<name>], the default set
// from [SERIES_MATCHING:Default]. Read once at start-up; read-only after.

#include <array>
#include <map>
#include <string>

class IniFile;

class SeriesMatchingParam {
public:
    enum Mode { kIgnore = 0, kMandatory = 1, kWeighted = 2 };
    static constexpr int kItemCount = 9;
    // The key stems of the items, by index.
    static const char* itemStem(int index);
    // The method an item has until its _METHOD key says otherwise.
    static int defaultMethod(int index);

    struct Subitem {
        int mode = kWeighted;
        int method = 0;
        bool caseSensitive = false;
        double weightLower = 0;
        double weightUpper = 0;
        double priority = 0.5;

        // The lower weight plus the priority's share of the range.
        double getWeight() const;
        // The item's text of the matching log: "Ignore", "Mandatory", the
        // weight as "%.1f", else "Unknown".
        std::string getPriorityText() const;
    };

    struct Item {
        Item();
        bool sameModality = true;
        bool sameBodypart = false;
        double threshold = 0.5;
        std::array<Subitem, kItemCount> subitems;

        // Reads [SERIES_MATCHING:<name>] over the values the set holds.
        void read(const std::string& name, const IniFile& ini);
        // The subitem at 0 to 8; another index throws std::out_of_range.
        const Subitem& getSubitem(int index) const;
    };

    // Reads the set list and every set, then the default set.
    void read(const IniFile& ini);
    // The set of exactly that name, else the default set.
    const Item& find(const std::string& name) const;
    const Item& defaultSet() const { return defaultItem; }
    const std::map<std::string, Item>& namedSets() const { return named; }

private:
    Item defaultItem;
    std::map<std::string, Item> named;
};
