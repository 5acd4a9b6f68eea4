#pragma once

// Which images are mammography, CR or DX mammography and breast
// tomosynthesis, and which kind of mammography image one is. The tests read
// the image's SOP Class UID (slot 1), image type (28), Body Part (44),
// Modality (45), frame count and data set, and six lists of section
// MAMMOGRAPH of the common settings file, read once at start-up by
// MammoParam::loadSettings and only read afterwards.

#include <string>
#include <vector>

class IniFile;
class ProfileImageView;

// The configured class lists, each split at "/" (empty entries stay).
struct MammoClassLists {
    std::vector<std::string> mgSopClasses;        // MG_SOP_CLASS_UID
    std::vector<std::string> btSopClasses;        // BT_SOP_CLASS_UID
    std::vector<std::string> btModalities;        // BT_MODALITY
    std::vector<std::string> crMammoSopClasses;   // CRMAMMO_SOP_CLASS_UID
    std::vector<std::string> crMammoBodyParts;    // PARTOF_CRMAMMO
    std::vector<std::string> crMammoBodyPartTexts;  // PARTOF_CRMAMMO_COND

    // Reads the six keys in this order; logs a warning when
    // PARTOF_CRMAMMO_COND holds an empty entry, which makes every image of
    // the CR mammography classes mammography.
    void read(IniFile& file);

    // The process-wide lists.
    static const MammoClassLists& instance();

private:
    friend class MammoParam;  // the start-up read
    static MammoClassLists& writable();
};

// Image kinds of a mammography or tomosynthesis image.
enum MammoImageKind {
    Mammo2D = 0,       // mammography image that is not tomosynthesis
    TomoVolume = 1,    // slice of a tomosynthesis volume
    TomoSlab = 2,      // "MAXIMUM" image or volumetric properties "SAMPLED"
    Synthetic2D = 3,   // two-dimensional image generated from tomosynthesis
    Tomo3DOther = 4,   // "TOMO" image with fifth image-type value "INSIGHT_3D"
    Tomo2DOther = 5,   // "TOMO" image with fifth image-type value "INSIGHT_2D"
    Unclassified = 6,  // not classified yet
};

namespace util {

inline constexpr const char* kBreastTomosynthesisClass = "1.2.840.10008.5.1.4.1.1.13.1.3";

bool isMammographyImage(const ProfileImageView& image);
bool isTomosynthesisImage(const ProfileImageView& image);
// A CR or DX image whose Body Part makes it mammography; false for null.
bool isCrMammoImage(const ProfileImageView* image);
// The SOP Class UID is the Breast Tomosynthesis class; no list is asked.
bool isBreastTomosynthesisClass(const ProfileImageView& image);
// Whether an image stays in the tomosynthesis series whose first image is
// given; false when either is null.
bool staysInTomosynthesisSeries(const ProfileImageView* first, const ProfileImageView* image);
// Sets the image's kind from its own class and image type and from the
// reference image's data set (the image's own without a reference);
// nothing for a null image.
void classifyMammoImageKind(const ProfileImageView* reference, ProfileImageView* image);

} // namespace util
