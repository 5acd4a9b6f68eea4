#pragma once

// The colour LUTs the viewer offers: LUT files of a folder, LUT profiles of
// the server and the built-in maps, plus three optional single-channel ramps,
// and the menu items with which the user picks one.

#include <memory>
#include <string>
#include <vector>

class ILineRequester;
class LUTData;

// One item of a LUT menu; the window layer turns the items into its menu.
struct LUTMenuItem {
    std::string text;
    int commandId = 0;
    bool newColumn = false;  // starts a new column of the menu
    bool checked = false;    // the radio mark
};

class LUTDataList {
public:
    LUTDataList();
    ~LUTDataList();
    LUTDataList(const LUTDataList&) = delete;
    LUTDataList& operator=(const LUTDataList&) = delete;

    // Deletes every entry and the ramps.
    void clear();
    // Replaces the entries (the ramps stay) by the "*.lut" files of the
    // folder (relative: beside the program), then the server's LUT profiles
    // whose names no file has; withChannels adds the missing ramps.
    void loadList(ILineRequester* requester, const std::string& folder, bool withChannels);
    // Appends "1 RAINBOW" and "2 PET"; withChannels adds the missing ramps.
    void addBuiltIn(bool withChannels);

    int size() const { return static_cast<int>(entries_.size()); }
    LUTData* getAt(int index) const;
    // The entry at the index, shared so that it outlives a rebuild of the
    // list; null past the entries.
    std::shared_ptr<LUTData> shareAt(int index) const;
    LUTData* getRedLut() const { return redLut_.get(); }
    LUTData* getGreenLut() const { return greenLut_.get(); }
    LUTData* getBlueLut() const { return blueLut_.get(); }
    // The entry's index, the ramps that exist numbered on after the entries;
    // -1 when no LUT has the name.
    int findByName(const std::string& name) const;
    // The entry's name, or the "unregistered" text past the end.
    std::string getName(int index) const;
    static std::string getRedName();
    static std::string getGreenName();
    static std::string getBlueName();

    // Appends the items of the LUT menu: "Grayscale" with ids[0], entry i - 1
    // with ids[i], the ramps with the last three ids; the current LUT (or
    // "Grayscale") gets the radio mark. The number of items appended.
    int buildMenu(std::vector<LUTMenuItem>& menu, const LUTData* current, const int* ids, int idCount,
                  bool newColumn) const;

    // Takes the channel names from the active message table; called whenever
    // the message language is chosen.
    static void initChannelNames();

private:
    void addChannels();

    std::vector<std::shared_ptr<LUTData>> entries_;
    std::unique_ptr<LUTData> redLut_;
    std::unique_ptr<LUTData> greenLut_;
    std::unique_ptr<LUTData> blueLut_;
};
