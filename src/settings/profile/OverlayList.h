#pragma once

// The overlay layouts of a display profile for one use (image panes, five
// slots; printing and volume windows, one slot): slot 0 in the profile's
// section, slot n in "<section>:<n>".

#include <memory>
#include <string>
#include <vector>

class IniFile;
class OverlayData;

class OverlayList {
public:
    using Layouts = std::vector<std::unique_ptr<OverlayData>>;

    OverlayList() : OverlayList(5) {}
    // Empty layouts, one per slot (none for a count below 1).
    explicit OverlayList(int slotCount);
    virtual ~OverlayList();
    OverlayList(const OverlayList&) = delete;
    OverlayList& operator=(const OverlayList&) = delete;

    void read(bool isDefault, const IniFile& ini, const std::string& section, int defaultKind);
    // Replaces the slot sections; slots without a layout are left removed.
    void write(bool isDefault, IniFile& ini, const std::string& section) const;
    // Copies EXIST, LeftTop, LeftTopLargeFont, LeftBottom, RightTop,
    // RightBottom, Orientation, OrientLROnly, ScaleV and ScaleH of the slot-0
    // section where the source value is not empty.
    static void copyKeys(IniFile& destination, const IniFile& source, const std::string& section);

    std::unique_ptr<OverlayList> clone() const;
    // Deep copies of the other list's layouts and its presence; the slot count stays.
    void assign(const OverlayList& other);
    // The layout at the index when 0 < index < count, else the first; null
    // when the list is empty.
    OverlayData* getAt(int index) const;
    int getCount() const { return static_cast<int>(layouts.size()); }

    // The editor's backup: deep copies of every layout.
    void snapshot(Layouts& backup) const;
    // Takes the backup's layouts in place of the held ones, index by index
    // (the backup gives them up; the replaced layouts are deleted).
    void restore(Layouts& backup);

    Layouts layouts;
    bool exist = false;
    int slotCount = 5;
};
