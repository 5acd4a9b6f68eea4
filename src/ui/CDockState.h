#pragma once

// The docking layout of a frame's tool bars as plain data: which bars are
// shown, which float and where, and the order of the bars in each dock row.
// The frame collects and applies it (ui/BarState.h); this class stores it in
// the settings and reads it back, under sections named after a profile:
// "<profile>-Summary" with the number of entries and the screen size, and
// "<profile>-Bar<n>" with one entry each. Nothing here needs a window.

#include "util/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class IniFile;

class CDockState {
public:
    // The ids of the dock bars: the four docking areas of a frame and the
    // dock bar of a floating frame.
    static constexpr int kDockBarTop = 0xE81B;
    static constexpr int kDockBarLeft = 0xE81C;
    static constexpr int kDockBarRight = 0xE81D;
    static constexpr int kDockBarBottom = 0xE81E;
    static constexpr int kDockBarFloat = 0xE81F;
    // Added to an id in a dock bar's list: the place the bar returns to when
    // it docks again while it floats.
    static constexpr int kPlaceholder = 0x10000;
    static constexpr int kNoPosition = -1;
    static constexpr int kNoWidth = 32767;
    // Bounds of what a stored layout may ask for: entries, ids in one list,
    // and the screen extent a stored size may claim.
    static constexpr int kMaxBars = 1024;
    static constexpr int kMaxBarList = 1024;
    static constexpr int kMaxScreenExtent = 1 << 20;

    struct BarInfo {
        int barId = 0;
        bool dockBar = false;  // follows from the id when read back
        bool visible = true;
        bool horz = true;
        bool floating = false;
        POINT pos{kNoPosition, kNoPosition};
        int mruWidth = kNoWidth;
        // A remembered docking place.
        bool docking = false;
        int mruDockId = 0;
        RECT mruDockPos;
        int mruFloatStyle = 0;
        POINT mruFloatPos;
        // The ids docked in a dock bar, in order; 0 separates dock rows.
        std::vector<int> barIds;

        friend bool operator==(const BarInfo&, const BarInfo&) = default;
    };

    // What reading a layout needs to know of the screen and the frame.
    struct Environment {
        int screenCX = 0;  // the current screen size
        int screenCY = 0;
        RECT virtualScreen;  // the area of all monitors
        int frameCX = 0;     // the frame of a small window
        int frameCY = 0;
        int smallCaptionCY = 0;  // the caption of a small window
        // Is there a monitor at this point? Null: everywhere on the virtual screen.
        std::function<bool(int x, int y)> monitorAt;
        // Does the frame have a bar with this id (dock bars aside)? Null: no.
        std::function<bool(int id)> hasBar;
    };

    std::vector<BarInfo> bars;
    int screenCX = 0;  // the screen size when the layout was collected
    int screenCY = 0;

    void clear();
    static bool isDockBarId(int id);
    // A dock bar of a frame's four docking areas.
    static bool isAreaDockBar(int id);
    // Entries that say no more than a plain dock bar are not stored.
    static bool isStored(const BarInfo& bar);

    // A stored point on the current screen: scaled by the current screen size
    // over the stored one when both are known, then kept left of and above
    // the current screen's far edges. A missing position (-1, -1) stays.
    POINT scalePoint(POINT point, const Environment& env) const;
    // Moves the rectangle so that its top-left corner is scaled like a point;
    // its size stays.
    RECT scaleRectPos(RECT rect, const Environment& env) const;
    // A floating bar's position moved so that its small frame lies on the
    // virtual screen, and to the top-left corner when no monitor is there.
    static POINT keepOnScreen(POINT point, const Environment& env);

    // Replaces the profile's stored layout with this one.
    void save(IniFile& ini, const std::string& profile) const;
    // Replaces this layout with the profile's stored one; entries of bars the
    // frame does not have are dropped. A missing layout reads as empty.
    void load(const IniFile& ini, const std::string& profile, const Environment& env);
    // Removes "<profile>-Summary" and every "<profile>-Bar<n>".
    static void removeSections(IniFile& ini, const std::string& profile);

private:
    static void writeBar(IniFile& ini, const std::string& section, const BarInfo& bar);
    bool readBar(const IniFile& ini, const std::string& section, const Environment& env, BarInfo& bar) const;
};
