#pragma once

// The hand-off of series to an external 3-D workstation program. A site
// names in "AzeLink.ini" beside the program which program to start
// ([CALL] VP), the list file it reads ([CALL] LIST) and up to 40 entries
// ([COMMAND] 1 to 40): "name, command[, range]", where the range is n
// (exactly n series), n-m, n- (at least n) or -m (1 to m); without one an
// entry takes exactly one series. One controller exists for the process;
// the viewer settings own it and load it with the site options.

#include "settings/config/ConfTable.h"

#include <memory>
#include <string>
#include <vector>

class QXImageConf;

// One entry: its menu caption, the application command written to the list
// file and the number of series it accepts (maxSeries 0: no maximum).
class RunZadirurOvizo {
public:
    virtual ~RunZadirurOvizo() = default;

    // Reads an entry text; false with fewer than two items.
    bool parse(const std::string& text);

    std::string name;
    std::string command;
    int minSeries = 1;
    int maxSeries = 1;
};

class RunZadirurOvizoCtrl : public ConfTable {
public:
    static constexpr int kMaxEntries = 40;
    static constexpr const char* kFileName = "AzeLink.ini";

    RunZadirurOvizoCtrl() = default;
    ~RunZadirurOvizoCtrl() override;
    RunZadirurOvizoCtrl(const RunZadirurOvizoCtrl&) = delete;
    RunZadirurOvizoCtrl& operator=(const RunZadirurOvizoCtrl&) = delete;

    // Empties the list and reads "AzeLink.ini" of the folder (ending in
    // "/"); a missing file, or an empty VP or LIST, leaves no entries. The
    // first entry text that does not parse (a missing key too) ends the
    // reading.
    void load(const std::string& programFolder);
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
