#pragma once

// One hanging protocol of a display profile's layout, as far as the profile
// needs it: its title and its screen division (single monitor, monitors,
// joined monitors, panes per monitor) decide whether a stored protocol is
// usable; every other key of its section and the sections of its pane rules
// ("<section>:1" to "<section>:<pane count>") are kept as stored and written
// back unchanged.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class IniFile;

class LayoutProtocol {
public:
    // More panes than this make a protocol unusable.
    static constexpr int kMaxPanes = 4096;

    using KeyValues = std::vector<std::pair<std::string, std::string>>;

    LayoutProtocol() = default;
    LayoutProtocol(const LayoutProtocol&) = default;
    LayoutProtocol& operator=(const LayoutProtocol&) = default;
    virtual ~LayoutProtocol();
    // A deep copy; the caller owns it.
    virtual std::unique_ptr<LayoutProtocol> clone() const;

    // Resets the protocol to its constructed state.
    void clear();
    // False when the section does not describe a usable protocol: MONITOR not
    // a positive number while SINGLE is not set, DIVIDE not two positive
    // numbers, or too many panes.
    bool read(const IniFile& ini, const std::string& section);
    void write(IniFile& ini, const std::string& section) const;

    // Columns x rows x (1 when joined, else the monitors).
    int paneCount() const;

    friend bool operator==(const LayoutProtocol&, const LayoutProtocol&) = default;

    std::string title;
    bool single = false;
    int monitorCount = 1;
    bool join = false;
    int divideColumns = 1;
    int divideRows = 1;
    KeyValues otherKeys;                 // the section's other keys, in stored order
    std::vector<KeyValues> ruleSections;  // the keys of pane rule i + 1
};
