#pragma once

// The mouse-gesture table: gesture text (the letters L, R, U and D of a
// drag's directions) to a command of the program's command table. The
// viewer ini keeps it in [GESTURE], one key per gesture with the command's
// name as the value.

#include <map>
#include <string>

class IniFile;

class GestureCtrl {
public:
    GestureCtrl() = default;
    virtual ~GestureCtrl() = default;
    GestureCtrl(const GestureCtrl&) = default;
    GestureCtrl& operator=(const GestureCtrl&) = default;

    // Adds the gestures of the section; values that name no command are
    // skipped, entries already in the table stay.
    void load(const IniFile* file, const std::string& section);
    // Replaces the section by the table (entries whose command the command
    // table lacks are left out).
    void save(IniFile* file, const std::string& section) const;

    // The command of a gesture (exact match), 0 when unbound.
    unsigned findCommand(const std::string& gesture) const;
    void setCommand(const std::string& gesture, unsigned command) { table[gesture] = command; }
    void remove(const std::string& gesture) { table.erase(gesture); }
    void clear() { table.clear(); }
    const std::map<std::string, unsigned>& entries() const { return table; }
    bool operator==(const GestureCtrl& other) const { return table == other.table; }

private:
    std::map<std::string, unsigned> table;
};
