#pragma once

// The mouse-gesture table: gesture text (the letters L, R, U and D of a
// drag's directions) to a command of the program's command table. The
// viewer ini keeps it in [GESTURE], one key per gesture with the command's
// name as the value.

#include "settings/config/ConfTable.h"

#include <map>
#include <string>

class IniFile;

// The process-wide table is a table of the viewer settings, loaded with the
// viewer settings and written by their save; the configuration dialog works
// on copies.
class GestureCtrl : public ConfTable {
public:
    GestureCtrl() = default;
    ~GestureCtrl() override = default;
    GestureCtrl(const GestureCtrl&) = default;
    GestureCtrl& operator=(const GestureCtrl&) = default;

    // Adds the gestures of the section; values that name no command are
    // skipped, entries already in the table stay.
    void load(const IniFile* file, const std::string& section);
    // Replaces the section by the table (entries whose command the command
    // table lacks are left out).
    void save(IniFile* file, const std::string& section) const;

    // The viewer settings' table: [GESTURE], added to what the table holds.
    void loadTable(const ConfTableContext& context) override { load(context.viewerIni, "GESTURE"); }
    void saveTable(IniFile& viewerIni) const override { save(&viewerIni, "GESTURE"); }
    static void registerFactory();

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
