#pragma once

// Tables the viewer's settings object owns whose classes live in libraries
// above it (the key and gesture tables, the overlay fonts by window size,
// the overlay-text script holder, the 3-D workstation links). The settings
// object knows them only through this interface: it makes each one through
// a factory the application registers at start-up, has it load itself at
// its place of the load sequence and, for tables the settings save writes,
// save itself. Without a registered factory the table is simply absent and
// its accessor answers null.
//
// The classes derive from ConfTable; their libraries reach their table with
// QXImageConf::getOwnedTable<T>(id), which casts checked.

#include <cstddef>
#include <functional>
#include <memory>

class ConfHost;
class IniFile;
class Logger;

enum class ConfTableId : int {
    keyConfig,     // [KEYMAP] key bindings, loaded with the viewer settings
    gestures,      // [GESTURE] mouse gestures, loaded with the viewer settings
    overlayFonts,  // overlay fonts by window size, loaded with the display fonts
    overlayScript, // the overlay-text script holder, made once at the end of the start-up load
    zadirurOvizo,  // links to the 3-D workstation, loaded with the site options
};
inline constexpr std::size_t kConfTableCount = 5;

// What a table may read when it loads itself.
struct ConfTableContext {
    IniFile* viewerIni = nullptr;  // null before a viewer ini is held
    ConfHost* host = nullptr;      // folders, settings files, requester
    Logger* logger = nullptr;
};

class ConfTable {
public:
    virtual ~ConfTable();
    // Reads the table (again: a reload calls it on the same object).
    virtual void loadTable(const ConfTableContext& context) = 0;
    // Writes the table into the viewer ini; tables the settings save does
    // not write keep this default, which writes nothing.
    virtual void saveTable(IniFile& viewerIni) const;
};

// The factories by table. Registered at start-up on the main thread (the
// application, or a test); a settings object consults them when it first
// needs a table.
class ConfTableFactories {
public:
    using Factory = std::function<std::unique_ptr<ConfTable>()>;

    // Sets the factory of the table (an empty one removes it) and answers
    // the one it replaces.
    static Factory set(ConfTableId id, Factory factory);
    static bool has(ConfTableId id);
    // A new table; null without a factory or when the factory gives none.
    static std::unique_ptr<ConfTable> make(ConfTableId id);

    // Sets a factory for its own lifetime and puts the previous one back
    // (tests).
    class Scope {
    public:
        Scope(ConfTableId id, Factory factory);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ConfTableId table;
        Factory previous;
    };
};
