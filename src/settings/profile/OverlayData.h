#pragma once

// One overlay layout: the text lines of the four corners (chains of
// OverlayTagPart), per position an enlarged-font flag and its magnification,
// and the options of the orientation letters, the orientation cube and the
// scale bars. It is stored as the keys of one settings section, with the
// format and argument of every tag reference under its own key.

#include "util/WinTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IniFile;
class ImageModel;
class OverlayImageView;
class OverlayTagPart;
class QFont;
class QPainter;

// The text of one item for an image; model and context come from the caller
// of the drawing and are handed on untouched.
using OverlayValueFunction =
    std::function<std::string(const OverlayImageView* image, ImageModel* model, void* context, const OverlayTagPart& part)>;

// The pane's settings of an overlay drawing.
struct OverlayDrawSettings {
    int frameWidth = 4;                 // inset from the area on every side
    POINT scaleLengthPercent{40, 40};   // x horizontal, y vertical bar, percent of the inset area
    bool scrollBarRight = false;        // the vertical bar goes to the left edge
    bool horizontalScaleAllowed = true;
    bool showQuadrantMarks = false;
    COLORREF quadrantColor = 0;
    int fontHeight = 12;                // of the normal font; enlarged fonts are this times the magnification
    bool reserveBottomRow = false;      // keeps a text row free for the bottom-row texts
};

class OverlayData {
public:
    enum Position { leftTop = 0, leftBottom = 1, rightTop = 2, rightBottom = 3, orientationLetters = 4 };
    static constexpr int kPositionCount = 5;
    static constexpr int kTextPositionCount = 4;
    // Default layouts: image panes, volume windows, volume windows with the
    // patient ID, printing.
    enum DefaultKind { defaultImage = 0, defaultVolume = 1, defaultVolumeWithId = 2, defaultPrint = 3 };

    using Lines = std::vector<std::unique_ptr<OverlayTagPart>>;

    OverlayData();
    virtual ~OverlayData();
    OverlayData(const OverlayData&) = delete;
    OverlayData& operator=(const OverlayData&) = delete;

    // With isDefault and four empty position texts, the default layout of
    // defaultKind; otherwise the stored keys, magnifications clamped to 1.5
    // .. 3 and UnitNum to 1 .. 20.
    void read(bool isDefault, const IniFile& ini, const std::string& section, int defaultKind);
    void write(IniFile& ini, const std::string& section) const;
    void clear();
    // A deep copy of the other layout.
    void assign(const OverlayData& other);
    std::unique_ptr<OverlayData> clone() const;

    // Replaces the lines of a position (0..3) by those of a position text.
    void parsePosition(int index, const std::string& text);
    // The position's lines joined with "\".
    std::string positionText(int index) const;
    Lines& getPosition(int index) { return positions[static_cast<std::size_t>(index)]; }
    const Lines& getPosition(int index) const { return positions[static_cast<std::size_t>(index)]; }

    void setOrientation(bool on, bool leftRightOnly);
    void setOrientationCube(bool on) { orientationCube = on; }
    void setScale(bool vertical, bool horizontal, bool withUnit, int unitThreshold);
    void setLargeFont(int index, bool on) { largeFont[static_cast<std::size_t>(index)] = on; }
    // The leading number of the text (0 when none), not clamped.
    void setMagnification(int index, const std::string& text);

    // Draws the layout over the image in the area with the painter's pen and
    // colour: the corner blocks (or the combined blocks of tiled frames), the
    // quadrant marks, the scale bars, the orientation letters and the bottom
    // row. Nothing without a painter or an image.
    void draw(QPainter* painter, const RECT& area, const QFont& normalFont, const QFont& largeBaseFont,
              const OverlayDrawSettings& settings, const OverlayImageView* image, ImageModel* model, void* context,
              const OverlayValueFunction& valueOf) const;
    // The values of a line's parts, empty ones skipped, joined with a space;
    // in the right positions (2, 3) the first part ends up rightmost.
    std::string lineText(const OverlayImageView* image, int position, const OverlayTagPart* line,
                         const OverlayValueFunction& valueOf, ImageModel* model, void* context) const;
    // The lines of a position (code 0..4) from start on (start < 0: all but
    // the last -start), joined with line breaks; codes 6 to 9 join the blocks
    // of the tops, bottoms, lefts and rights.
    std::string blockText(const OverlayImageView* image, int start, int code, const OverlayValueFunction& valueOf,
                          ImageModel* model, void* context) const;

    std::array<Lines, kPositionCount> positions;
    std::array<bool, kPositionCount> largeFont{};
    bool orientation = false;
    bool orientLROnly = false;
    bool orientationCube = false;
    bool scaleV = false;
    bool scaleH = false;
    bool useUnit = false;
    int unitNum = 0;
    std::array<double, kPositionCount> magnification{1.5, 1.5, 1.5, 1.5, 1.5};

private:
    void buildDefault(int kind);
};
