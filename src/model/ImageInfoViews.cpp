// The record views of the display definitions: what the profile lookups,
// the mammography view parameters and the PET unit conversion read and
// write of an image record.

#include "model/ImageInfo.h"

#include "dicom/SFDicomFile.h"
#include "model/StudyInfo.h"
#include "settings/profile/MammoParam.h"

std::string_view ImageInfo::imageAttr(int slot) const
{
    if (slot < 0 || slot >= kImageAttrCount)
        return {};
    return getAttr(slot);
}

const ProfileStudyView* ImageInfo::imageStudy() const
{
    return study_;
}

ProfileStudyView* ImageInfo::imageStudyRecord()
{
    return study_;
}

void ImageInfo::setImageAttr(int slot, const std::string& text)
{
    if (slot >= 0 && slot < kImageAttrCount)
        setAttr(slot, text.c_str());
}

const SFElementSet* ImageInfo::imageDataSet() const
{
    return dicomFile.get();
}

std::string ImageInfo::imageTagText(std::uint16_t group, std::uint16_t element) const
{
    std::string out;
    return getTagValueByPath(out, group, element, nullptr, false, false, {});
}

void ImageInfo::adoptMammoParam(MammoParam* param)
{
    setMammoParam<MammoParam>(param);
}

void ImageInfo::setMammoImageKind(int kind)
{
    if (mammoParam && mammoParam.get()->getViewGroup() != -1)
        mammoParam.get()->setImageKind(kind);
}

void ImageInfo::optimizeWindowAll()
{
    windowKind = kWindowAutomatic;
    optimizedValid = false;
    for (ImageInfo* tile : tiledFrames)
        if (tile)
            tile->optimizeWindowAll();
    if (pairedImage)
        pairedImage->optimizeWindowAll();
}
