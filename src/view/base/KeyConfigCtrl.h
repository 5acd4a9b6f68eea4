#pragma once

// The table of keyboard shortcuts: for a virtual-key code and the held
// Shift, Ctrl and Alt it gives a command of the program's command table.
// One instance serves the 2-D viewer ([KEYMAP] of the viewer ini), another
// the volume windows ([MPRKEYMAP]). Before the table, a fixed set of
// built-in keys is tried (annotation clipboard, nudging with the arrows,
// screening study steps); these need the stack, the annotations and the
// settings, which the tools library provides through a hook registered at
// start-up.

#include "settings/config/ConfTable.h"
#include "view/base/KeyConfigMap.h"

#include <array>
#include <string>
#include <vector>

class ImageModel;
class IniFile;

// What the built-in keys and the remote-command filter need of the layers
// above (the tools library registers it).
class KeyConfigHook {
public:
    virtual ~KeyConfigHook() = default;
    // -1 handled, 0 not a built-in key, else the command.
    virtual int translateBuiltinKey(ImageModel* stack, unsigned key, bool shift, bool ctrl, bool alt) = 0;
    // [OPTION] ANTTOOL_INTEGRATION.
    virtual bool antToolIntegration() const = 0;
};

// A menu as the shortcut texts see it: each item's text before the first
// tab, its command and its sub-menu.
class IShortcutMenu {
public:
    virtual ~IShortcutMenu() = default;
    virtual int itemCount() const = 0;
    virtual std::string itemText(int index) const = 0;
    virtual void setItemText(int index, const std::string& text) = 0;
    virtual unsigned itemCommand(int index) const = 0;
    // Null for an item without a sub-menu.
    virtual IShortcutMenu* subMenu(int index) = 0;
};

// The 2-D viewer's instance is a table of the viewer settings ([KEYMAP],
// loaded with the viewer settings and written by their save); the volume
// windows' settings own and load theirs ([MPRKEYMAP]) themselves.
class KeyConfigCtrl : public ConfTable {
public:
    static constexpr int kMapCount = 8;
    struct KeyName {
        unsigned code;
        std::string name;
    };

    KeyConfigCtrl();
    KeyConfigCtrl(const KeyConfigCtrl&) = delete;
    KeyConfigCtrl& operator=(const KeyConfigCtrl&) = delete;

    // -1 handled (no command), 0 none, else the command.
    virtual int translateBuiltinKey(ImageModel* stack, unsigned key, bool shift, bool ctrl, bool alt);
    // The command a request of another program may run (0: refused).
    virtual unsigned filterRemoteCommand(unsigned command);
    ~KeyConfigCtrl() override;
    virtual void setDefaults();
    virtual void setMprDefaults();

    // The command of a key-down in a window (the held modifiers of
    // KeyState), 0 for none; stack is the calling pane's or null.
    unsigned translateKey(ImageModel* stack, unsigned key);
    // The command of a global binding for the held modifiers, 0 for none.
    unsigned translateHookKey(unsigned key);
    // The command a key-press request of another program stands for.
    unsigned commandForKeyName(const std::string& name, bool shift, bool ctrl, bool alt);

    // Without the section the defaults fill the table.
    void load(const IniFile* file, const std::string& section, bool mprDefaults);
    void save(IniFile* file, const std::string& section) const;
    void assign(const KeyConfigCtrl& other);
    bool operator==(const KeyConfigCtrl& other) const { return maps == other.maps; }

    KeyConfigMap& getMap(bool shift, bool ctrl, bool alt) { return maps[mapIndex(shift, ctrl, alt)]; }
    const KeyConfigMap& getMap(bool shift, bool ctrl, bool alt) const { return maps[mapIndex(shift, ctrl, alt)]; }
    KeyConfigMap& getMapAt(int index) { return maps[static_cast<std::size_t>(index)]; }
    const KeyConfigMap& getMapAt(int index) const { return maps[static_cast<std::size_t>(index)]; }
    static int mapIndex(bool shift, bool ctrl, bool alt);
    std::size_t bindingCount() const;

    // "Shift+A/Ctrl+B"-style text of a command's bindings; empty when unbound.
    std::string formatShortcuts(unsigned command) const;
    void appendShortcutsToMenu(IShortcutMenu& menu) const;
    void appendMprShortcutsToMenu(IShortcutMenu& menu, int kind) const;

    // 0 for a name the table lacks (0 is no key code).
    static unsigned findKeyCode(const std::string& name);
    static const std::string* findKeyName(unsigned code);
    static const std::vector<KeyName>& getKeyNameTable();
    // Puts the arrow texts of the current language into the name table;
    // once at start-up, before any load.
    static void localizeKeyNames();

    // The viewer settings' table: [KEYMAP] with the 2-D defaults.
    void loadTable(const ConfTableContext& context) override;
    void saveTable(IniFile& viewerIni) const override;
    // Registers the settings' factory of the 2-D table.
    static void registerFactory();

    static void setHook(KeyConfigHook* hook);
    static KeyConfigHook* getHook();

private:
    static std::vector<KeyName>& keyNames();
    void bind(int map, unsigned key, const char* command);
    void appendShortcuts(IShortcutMenu& menu, const std::vector<std::pair<unsigned, unsigned>>& shown,
                         bool mprTop, int kind) const;

    std::array<KeyConfigMap, kMapCount> maps;
};
