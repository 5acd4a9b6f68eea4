#pragma once

// The hand-off of series to an external 3-D workstation program. A site
// names in "AzeLink.ini" beside the program which program to start
// ([CALL] VP), the list file it reads ([CALL] LIST) and up to 40 entries
// ([COMMAND] 1 to 40): "name, command[, range]", where the range is n
// (exactly n series), n-m, n- (at least n) or -m (1 to m); without one an
// entry takes exactly one series. One controller exists for the process;
// the viewer settings own it and load it with the site options.

#include "settings/config/ConfTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IniFile;
class IniFileManager;
class ImageInfo;
class QXImageConf;
class QXImageDoc;
class RunZadirurOvizoCtrl;

// What a run needs of the document and its stacks; the window layer
// registers it at start-up.
class RunZadirurOvizoHook {
public:
    virtual ~RunZadirurOvizoHook() = default;
    // The displayed image list of every target stack: the active stack
    // alone with activeOnly, else the stacks the document's target rule
    // collects. A stack without a focus image gives an empty list; no
    // stack, no list.
    virtual std::vector<std::vector<ImageInfo*>> targetImages(QXImageDoc* document, bool activeOnly) = 0;
};

// One entry: its menu caption, the application command written to the list
// file and the number of series it accepts (maxSeries 0: no maximum).
class RunZadirurOvizo {
public:
    virtual ~RunZadirurOvizo() = default;

    // Reads an entry text; false with fewer than two items.
    bool parse(const std::string& text);
    // Asks the server for the paths of the target stacks' images, writes
    // the list file and starts the program; false, with its message, when
    // anything fails (nothing is written or started then).
    bool execute(RunZadirurOvizoCtrl& ctrl, QXImageDoc* document) const;

    std::string name;
    std::string command;
    int minSeries = 1;
    int maxSeries = 1;
};

class RunZadirurOvizoCtrl : public ConfTable {
public:
    static constexpr int kMaxEntries = 40;
    static constexpr const char* kFileName = "AzeLink.ini";

    static constexpr int kMenuColumn = 20;

    // One item of the entries' menu: its command, its text, and whether it
    // starts a new column.
    struct MenuItem {
        int id = 0;
        std::string text;
        bool columnBreak = false;
        bool operator==(const MenuItem&) const = default;
    };
    // Starts the program; false when it could not be started.
    using Starter = std::function<bool(const std::string& program)>;

    RunZadirurOvizoCtrl() = default;
    ~RunZadirurOvizoCtrl() override;
    RunZadirurOvizoCtrl(const RunZadirurOvizoCtrl&) = delete;
    RunZadirurOvizoCtrl& operator=(const RunZadirurOvizoCtrl&) = delete;

    // Empties the list and reads "AzeLink.ini" of the folder (ending in
    // "/"); a missing file, or an empty VP or LIST, leaves no entries. The
    // first entry text that does not parse (a missing key too) ends the
    // reading.
    void load(const std::string& programFolder);
    // The same from an ini already read.
    void loadFrom(const IniFile& ini);
    // The settings' load: the program folder of the host.
    void loadTable(const ConfTableContext& context) override;

    bool isEnabled() const { return enabled; }
    int getCount() const { return static_cast<int>(entries.size()); }
    // The entry at the index, null outside the list.
    const RunZadirurOvizo* getEntry(int index) const;
    // The entry's name, or message 2670 ("Unassigned") for an index without
    // an entry; the command captions of the ids 34177 to 34216 use it.
    std::string getName(int index) const;
    std::string getLabel(int index) const { return getName(index); }
    const std::string& getProgramPath() const { return programPath; }
    const std::string& getListPath() const { return listPath; }

    // Appends one item per entry (at most count) with the ids firstId,
    // firstId + 1, ...; every 20th item starts a new column, and so does
    // the first one with breakAtFirst. The number of items added.
    int appendMenuItems(std::vector<MenuItem>& menu, int firstId, int count, bool breakAtFirst) const;
    // Runs the entry at the index; false when the controller holds no
    // entries or none is there.
    bool run(int index, QXImageDoc* document);
    // Saves the list to the list file and starts the program (as a program,
    // without a shell and without arguments); false with message 1919 (no
    // program or list path, or the program is not an executable file, or
    // it would not start) or 2669 (the list file cannot be written).
    bool launch(IniFileManager& list);

    static void setHook(RunZadirurOvizoHook* hook);
    static RunZadirurOvizoHook* getHook();
    // Replaces the start of the program (tests and fuzzing record it);
    // an empty starter restores the detached start. The previous one.
    static Starter setStarter(Starter starter);

    // The settings' controller; null before the site options were read or
    // when no factory is registered.
    static RunZadirurOvizoCtrl* of(const QXImageConf& conf);
    // Registers the settings' factory of the controller.
    static void registerFactory();

private:
    std::vector<std::unique_ptr<RunZadirurOvizo>> entries;
    bool enabled = false;
    std::string programPath;
    std::string listPath;
};
