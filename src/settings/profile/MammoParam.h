#pragma once

// The mammography view parameters of one image record: the view name and
// group of the view definition its view code matched, the laterality, the
// view-modifier abbreviations and the image kind. The definitions, the
// modifier table and the class lists are read once at start-up
// (loadSettings) and only read afterwards, so creating parameters needs no
// lock; the two pointers refer to definitions that live for the whole run.

#include <map>
#include <string>

class IniFile;
class ProfileImageView;
class ViewPosDef;
class ViewPosManufacture;

class MammoParam {
public:
    MammoParam(int viewGroup, std::string viewName, std::string modifiers, int laterality,
               const ViewPosManufacture* set, const ViewPosDef* definition);
    MammoParam(const MammoParam& other) = default;
    MammoParam& operator=(const MammoParam&) = delete;
    virtual ~MammoParam() = default;

    // Reads the view definitions, the modifier table, the class lists and
    // the CR mammography conditions from the common settings file.
    static void loadSettings(IniFile& file);
    // The process-wide modifier table: modifier code to abbreviation.
    static const std::map<std::string, std::string>& modifierTable();

    // New parameters for the image (owned by the caller), or null when the
    // view text (slot 35) names no definition of the image's set, the
    // laterality cannot be found or the definition names no view kind.
    static MammoParam* create(ProfileImageView& image);
    // What an image record does when it is built: for a mammography or
    // tomosynthesis image without parameters, creates them, writes the view
    // name to slot 35 and the laterality to slot 36 and hands them to the
    // record. True when the record got parameters.
    static bool attachTo(ProfileImageView& image);

    // The view name, "-R" or "-L" unless omitLaterality, then ":" and the
    // modifiers when there are any: "MLO-R", "CC-L:Spot,Mag", "CC:Spot".
    std::string getViewText(bool omitLaterality) const;
    // "R", "L" or empty.
    std::string getLateralityText() const;
    bool isFlippedHorizontally() const;
    bool isFlippedVertically() const;

    int getViewGroup() const { return viewGroup; }
    const std::string& getViewName() const { return viewName; }
    const std::string& getModifiers() const { return modifiers; }
    int getLaterality() const { return laterality; }
    const ViewPosManufacture* getSet() const { return set; }
    const ViewPosDef* getDefinition() const { return definition; }
    int getImageKind() const { return imageKind; }
    void setImageKind(int kind) { imageKind = kind; }

private:
    int viewGroup;
    std::string viewName;
    std::string modifiers;
    int laterality;
    const ViewPosManufacture* set;
    const ViewPosDef* definition;
    int imageKind = 6;
};
