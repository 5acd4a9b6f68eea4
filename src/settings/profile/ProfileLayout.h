#pragma once

// The layout part of a display profile: how a study that matches the profile
// is put on screen (placement of its series over stacks and panes, the pane
// grid, the first image of a stack and of a thumbnail, the order of images
// and series, series pushed to the end, double-click behaviour, base offsets)
// and the profile's custom hanging protocols. It lives as the keys of one
// settings section; the protocols live in the numbered sub-sections
// "<section>:1", "<section>:2", ...

#include "settings/profile/LayoutProtocolList.h"
#include "util/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class IniFile;

class ProfileLayout {
public:
    // Placement of the series (LayoutType).
    enum LayoutType { layoutDont = 0, layoutStudy = 1, layoutSeries = 2, layoutCustom = 3 };
    // Choice of the pane grid (AutoDivide) and of the panel division (PanelDivideType).
    enum Divide { divideDont = 0, divideFix = 1, divideAuto = 2 };
    // First image of a series (TopImageType, ThumbImageType).
    enum ImageType { imageTop = 0, imageBottom = 1, imageCenter = 2, imageNumber = 3 };
    // Image sort keys (SortKey, SecondKey).
    enum SortKey { sortNo = 0, sortLocate = 1, sortPosition = 2, sortTime = 3, sortInstance = 4 };
    // Rules of the automatic division (DivideRule).
    enum DivideRule {
        ruleSquare = 0, ruleSquareHorz = 1, ruleSquareVert = 2, ruleHorz = 3, ruleVert = 4, rulePer = 5,
        ruleAuto = 6, ruleNone = 7
    };

    // Protocol sub-sections read at most.
    static constexpr int kMaxProtocols = 1000;

    ProfileLayout() = default;
    ProfileLayout(const ProfileLayout&) = default;
    ProfileLayout& operator=(const ProfileLayout&) = default;
    virtual ~ProfileLayout();

    std::unique_ptr<ProfileLayout> clone() const;
    // Every member of the other part, the protocols copied deeply.
    void copy(const ProfileLayout& other);
    void read(bool isDefault, const IniFile& ini, const std::string& section);
    // Also replaces every protocol sub-section of the section (and their rule
    // sections), so that protocols deleted since the last write stay deleted.
    void write(bool isDefault, IniFile& ini, const std::string& section) const;
    // Copies EXIST, JoinMonitor, LayoutType, AutoDivide, DivideRule,
    // FixDivide, MaxDivide, MinDivide, PanelDivide, SortKey, SortOrder,
    // TopImageType, TopImageOffset and DblClickToSubWindow where the source
    // value is not empty.
    static void copyKeys(IniFile& destination, const IniFile& source, const std::string& section);

    // The non-empty parts of PushbackSeriesKeyword between "|".
    std::vector<std::string> getPushbackKeywords() const;

    friend bool operator==(const ProfileLayout&, const ProfileLayout&) = default;

    bool exists = false;                     // EXIST
    int layoutType = layoutSeries;           // LayoutType
    int skipSeries = 0;                      // SkipSeries: leading series not placed
    int autoDivide = divideFix;              // AutoDivide
    POINT fixDivide{0, 0};                   // FixDivide: across, down
    bool allStack = false;                   // AllStack
    bool joinMonitor = false;                // JoinMonitor
    bool singleMonitor = false;              // SingleMonitor
    int topImageType = imageTop;             // TopImageType
    int topImageOffset = 0;                  // TopImageOffset
    bool selThumbImage = false;              // SelThumbImage
    int thumbImageType = imageTop;           // ThumbImageType
    int thumbImageOffset = 0;                // ThumbImageOffset
    int panelDivideType = divideDont;        // PanelDivideType
    POINT panelDivide{1, 1};                 // PanelDivide
    int panelDivideMax = 0;                  // PanelDivideMax
    int lastMacro = 0;                       // LASTMACRO: compound command 1..99
    bool sortSeriesTime = false;             // SortSeriesTime
    int sortSeriesTimeOrder = 1;             // SortSeriesTimeOrder: 1 ascending, 0 descending
    bool pushbackSeries = false;             // PushbackSeries
    int pushbackSeriesTarget = 0;            // PushbackSeriesTarget
    std::string pushbackSeriesKeyword;       // PushbackSeriesKeyword
    int pushbackSeriesMethod = 0;            // PushbackSeriesMethod
    int sortKey = sortNo;                    // SortKey
    bool sortOrder = false;                  // SortOrder: true ascending
    int secondKey = sortNo;                  // SecondKey
    bool secondOrder = false;                // SecondOrder: true ascending
    bool sortNoSeries = false;               // SortNoSeries
    int divideRule = ruleSquare;             // DivideRule
    POINT perDivide{0, 0};                   // PerDivide
    int maxDivide = 0;                       // MaxDivide
    int minDivide = 0;                       // MinDivide
    int listModeDivide = 1;                  // ListModeDivide
    POINT listModeDivideMin{1, 1};           // ListModeDivideMin
    int listModeLimitStudyCount = 0;         // ListModeLimitStudyCount
    bool dblClickToSubWindowThum = false;    // DblClickToSubWindowThum
    bool dblClickToSubWindow = false;        // DblClickToSubWindow
    bool autoPagingSkip = false;             // AutoPagingSkip
    bool dbClickTileMoniSize = false;        // DbClickTileMoniSize
    double baseOffsetLocation = 0;           // BaseOffset:Location
    double baseOffsetX = 0;                  // BaseOffset:X
    double baseOffsetY = 0;                  // BaseOffset:Y
    double baseOffsetZ = 0;                  // BaseOffset:Z
    LayoutProtocolList protocols;            // the custom layouts; "custom" applies the first
};
