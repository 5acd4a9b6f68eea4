#pragma once

// Whether stacks may be fused: a functional stack (PET) laid over an
// anatomical one (CT or MR). A stack counts only when it is uniform: it has
// a focus image and every image of every study record it shows has exactly
// the focus image's modality.

#include <optional>
#include <string>
#include <vector>

class ImageInfo;
class ImageModel;
class StudyInfo;

namespace FusionCheck {

enum class Kind { Other, Pet, Ct, Mr };

// "PT" and "PET" are PET, "CT" CT, "MR" MR; every other text (and any
// other spelling) is none of them.
Kind kindOf(const std::string& modality);

// The modality of study records shown with a focus image when all their
// images share it; none without a focus image or with a mixed stack.
std::optional<std::string> uniformModality(const std::vector<const StudyInfo*>& studies, const ImageInfo* focus);
std::optional<std::string> uniformModality(const ImageModel& stack);

} // namespace FusionCheck
