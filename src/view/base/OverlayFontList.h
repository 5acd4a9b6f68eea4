#pragma once

// The overlay fonts by the size of the area an image is drawn in: a table
// of (threshold, size) entries read from [OVERLAY] of the viewer settings,
// each entry making and keeping its normal font (|size| pixels high) and its
// large font (one and a half times as high) from the overlay base font. The
// viewer settings own the one list; a font handed out stays valid until the
// next load.

#include "settings/config/ConfTable.h"

#include <memory>
#include <vector>

class IniFile;
class QFont;

class OverlayFontEntry {
public:
    OverlayFontEntry(int threshold, int size);
    ~OverlayFontEntry();
    OverlayFontEntry(const OverlayFontEntry&) = delete;
    OverlayFontEntry& operator=(const OverlayFontEntry&) = delete;

    // The normal font height (the absolute value of the configured size).
    int getSize() const { return size_ < 0 ? -size_ : size_; }
    // The configured size was negative: the overlay is then laid out
    // without the configured margins.
    bool isNegative() const { return size_ < 0; }
    int getThreshold() const { return threshold_; }

private:
    friend class OverlayFontList;
    int threshold_;
    int size_;
    std::unique_ptr<QFont> normalFont_;
    std::unique_ptr<QFont> largeFont_;
};

class OverlayFontList : public ConfTable {
public:
    // Which side of the drawing area is compared with the thresholds.
    enum JudgeType { kWidth = 0, kHeight = 1, kHigh = 2, kLow = 3 };
    // The largest font height taken from the settings; larger sizes are cut
    // to it (the large font of an unbounded size would not fit an int).
    static constexpr int kMaxFontSize = 2000;

    OverlayFontList();
    ~OverlayFontList() override;
    OverlayFontList(const OverlayFontList&) = delete;
    OverlayFontList& operator=(const OverlayFontList&) = delete;

    // Replaces the table (and the FONT_MAX entry) by the section OVERLAY of
    // the settings: JUDGETYPE, FONTLIST with a FONT<n> key per item, else the
    // built-in table, and FONT_MAX. Fonts handed out before are deleted.
    void load(const IniFile& ini);
    // The settings' table: loads from the viewer ini (nothing without one).
    void loadTable(const ConfTableContext& context) override;
    // Makes the viewer settings own one list (called once at start-up).
    static void registerFactory();
    // Inserts an entry without fonts after every entry whose threshold is
    // not greater; returns its index.
    int addEntry(int threshold, int size);
    // The first entry (ascending thresholds) that applies to an area of
    // width x height pixels, else the FONT_MAX entry; null only before the
    // first load.
    OverlayFontEntry* findBySize(int width, int height) const;
    // The entry's normal (normal true) or large font, made from the base
    // font on first request and kept in the entry; null for an entry of
    // size 0 or without an entry.
    const QFont* createFont(OverlayFontEntry* entry, const QFont& baseFont, bool normal) const;
    // The pixel height of a configured size: sizes are in tenths of a point
    // (80 is an 8-point font), on a screen of 96 dots per inch; at least 1.
    static int pixelHeight(int size);

    int getJudgeType() const { return judgeType_; }
    int getCount() const { return static_cast<int>(entries_.size()); }
    OverlayFontEntry* getAt(int index) const;
    OverlayFontEntry* getMaxEntry() const { return maxEntry_.get(); }

private:
    bool applies(const OverlayFontEntry& entry, int width, int height) const;

    std::unique_ptr<OverlayFontEntry> maxEntry_;
    std::vector<std::unique_ptr<OverlayFontEntry>> entries_;
    int judgeType_ = kWidth;
};
