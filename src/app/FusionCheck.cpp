#include "app/FusionCheck.h"

#include "app/QXImageApp.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"

namespace {

std::vector<const StudyInfo*> studiesOf(const ImageModel& stack)
{
    std::vector<const StudyInfo*> studies;
    for (int i = 0; i < stack.getSeriesCount(); ++i)
        if (const StudyInfo* study = stack.getSeriesAt(i))
            studies.push_back(study);
    return studies;
}

// The kind of a uniform stack of PET, CT or MR; none otherwise.
std::optional<FusionCheck::Kind> fusableKind(const ImageModel* stack)
{
    if (!stack)
        return std::nullopt;
    const std::optional<std::string> modality = FusionCheck::uniformModality(*stack);
    if (!modality)
        return std::nullopt;
    const FusionCheck::Kind kind = FusionCheck::kindOf(*modality);
    if (kind == FusionCheck::Kind::Other)
        return std::nullopt;
    return kind;
}

} // namespace

namespace FusionCheck {

Kind kindOf(const std::string& modality)
{
    if (modality == "PT" || modality == "PET")
        return Kind::Pet;
    if (modality == "CT")
        return Kind::Ct;
    if (modality == "MR")
        return Kind::Mr;
    return Kind::Other;
}

std::optional<std::string> uniformModality(const std::vector<const StudyInfo*>& studies, const ImageInfo* focus)
{
    if (!focus)
        return std::nullopt;
    const std::string& modality = focus->getAttr(ImageAttr::Modality);
    for (const StudyInfo* study : studies) {
        ImageInfoList images;
        study->getAllImages(images, false);
        for (const ImageInfo* image : images)
            if (image->getAttr(ImageAttr::Modality) != modality)
                return std::nullopt;
    }
    return modality;
}

std::optional<std::string> uniformModality(const ImageModel& stack)
{
    return uniformModality(studiesOf(stack), stack.getFocusImage());
}

} // namespace FusionCheck

bool QXImageApp::isFusionPair(const ImageModel* stackA, const ImageModel* stackB)
{
    if (!stackA || stackA->getSeriesCount() == 0)
        return true;
    const std::optional<FusionCheck::Kind> a = fusableKind(stackA);
    if (!a)
        return false;
    const std::optional<std::string> modalityB = stackB ? FusionCheck::uniformModality(*stackB) : std::nullopt;
    if (!modalityB)
        return false;
    const FusionCheck::Kind b = FusionCheck::kindOf(*modalityB);
    if (*a == FusionCheck::Kind::Pet)
        return b == FusionCheck::Kind::Ct || b == FusionCheck::Kind::Mr;
    return b == FusionCheck::Kind::Pet;
}

bool QXImageApp::isMultiFusionSet(std::vector<const ImageModel*> stacks)
{
    if (stacks.empty())
        return false;
    bool pet = false;
    bool ct = false;
    bool mr = false;
    for (const ImageModel* stack : stacks) {
        if (!stack || stack->getSeriesCount() == 0)
            continue;
        const std::optional<FusionCheck::Kind> kind = fusableKind(stack);
        if (!kind)
            return false;
        pet = pet || *kind == FusionCheck::Kind::Pet;
        ct = ct || *kind == FusionCheck::Kind::Ct;
        mr = mr || *kind == FusionCheck::Kind::Mr;
    }
    return pet && (ct != mr);
}
