#pragma once

// The initial-windowing part of a display profile: where the first window of
// an image comes from (the image's own values, fixed values, optimisation),
// the fallback for images without window values, the valid ranges of the
// optimisation, pixel padding and a background threshold, inversion, a
// pseudo-colour LUT, the VOI LUT choice, a tone curve, an image filter, SUV
// conversion and the full range of 8-bit images.

#include "settings/profile/ProfileValueForms.h"

#include <memory>
#include <string>

class IniFile;
class ILineRequester;
class LUTData;
class LUTDataList;
class OpacityData;

class ProfileWWWLInit {
public:
    // Window source (WWWLType).
    enum WindowSource { sourceUseTag = 0, sourceCustom = 1, sourceOptimize = 2 };
    // Fallback for an image without window values (EmptyWWWLType).
    enum EmptySource { emptyByOptimize = 0, emptyByCustom = 1 };
    // Tone curve kinds (Opacity); 1 is not used and is written like 0.
    enum OpacityKind { opacityLinear = 0, opacityCurve = 2, opacityGamma = 3, opacitySymmetricGamma = 4 };
    // Filters (Filter): none, then median, unsharp, sharpen and smooth, each weak, medium, strong.
    static constexpr int kFilterCount = 13;

    ProfileWWWLInit() = default;
    ProfileWWWLInit(const ProfileWWWLInit&) = default;
    ProfileWWWLInit& operator=(const ProfileWWWLInit&) = default;
    virtual ~ProfileWWWLInit();

    // Copies carry the resolved LUT entry along; it is shared, so it stays
    // valid when the LUT list is rebuilt.
    std::unique_ptr<ProfileWWWLInit> clone() const;
    void copy(const ProfileWWWLInit& other);
    // Leaves colorLutEntry as it was.
    void read(bool isDefault, const IniFile& ini, const std::string& section);
    void write(bool isDefault, IniFile& ini, const std::string& section) const;
    // Copies EXIST, WWWLType, AutoOptimize, AutoOptimizeRange, WWWL, Invert,
    // ColorLUT, Opacity, Filter, SUVConvert and DefaultSUV where the source
    // value is not empty.
    static void copyKeys(IniFile& destination, const IniFile& source, const std::string& section);

    // Finds the entry of ColorLUT in the list and loads its colour map; no
    // entry when the name is empty or the list does not hold it.
    void resolveColorLut(ILineRequester* context, const LUTDataList& list);
    // The tone curve (curves of kind 2 from curveFolder or the server); null
    // for the linear kind and for a curve that cannot be built.
    std::unique_ptr<OpacityData> createOpacity(ILineRequester* context, const std::string& curveFolder,
                                               bool exponentIsGamma) const;
    void setOpacity(int kind, double level, const std::string& name);
    void setVoiLut(bool on) { voiLut = on; }

    friend bool operator==(const ProfileWWWLInit&, const ProfileWWWLInit&) = default;

    bool exists = false;                              // EXIST
    int wwwlType = sourceUseTag;                      // WWWLType
    bool useTagFull = false;                          // usetagfull: display at 100 % with source 0
    bool emptyOptimize = false;                       // EmptyOptimize: set by every read
    int emptyWwwlType = emptyByOptimize;               // EmptyWWWLType
    bool autoOptimize = false;                        // AutoOptimize
    RealPair autoOptimizeRange{-32768, 65536};        // AutoOptimizeRange: level low, high
    RealPair autoOptimizeRangeWw{2, 65536};           // AutoOptimizeRangeWW: width low, high
    RealPair wwwl{0, 2};                              // WWWL: level, width of source 1
    RealPair emptyWwwl{0, 2};                         // EmptyWWWL: level, width of fallback 1
    bool usePadding = false;                          // UsePadding
    bool hasBackground = false;                       // BackGrond is given
    double background = 0;                            // BackGrond: pixels at or below are background
    bool invert = false;                              // Invert
    std::string colorLut;                             // ColorLUT
    std::shared_ptr<LUTData> colorLutEntry;           // the entry of ColorLUT, set by resolveColorLut
    bool voiLut = false;                              // VOILUT
    int opacityKind = opacityLinear;                  // Opacity (kind)
    double opacityValue = 0;                          // OpacityValue: level of the gamma curves
    std::string opacityName;                          // Opacity (name of a kind 2 curve)
    int filter = 0;                                   // Filter
    bool suvConvert = false;                          // SUVConvert
    double defaultSuv = 0;                            // DefaultSUV
    int voiLutNTurn = 0;                              // VOILUT_NTURN
    bool isFullRange = true;                          // ISFULLRANGE
};
