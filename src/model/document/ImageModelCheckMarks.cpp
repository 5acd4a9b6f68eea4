// The checked flags of a stack's images, from one node of a check-image
// target or from the whole target's tree of studies, series and images.
#include "model/document/ImageModel.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/studylist/CheckImageTarget.h"
#include "ui/base/ModelEvents.h"
#include "util/TextSearch.h"

namespace {

// The study key is the study's instance UID (study column 12).
std::string studyKeyOf(const ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    return study ? study->getValue(12, 0) : std::string();
}

bool matchesOwn(const CheckImageEntry& node, const ImageInfo& image)
{
    switch (node.kind) {
    case CheckImageEntry::kStudy:
        return node.studyKey == studyKeyOf(image);
    case CheckImageEntry::kSeries:
        return sameVersionString(node.seriesNumber, image.getAttr(ImageAttr::SeriesNumber)) &&
               node.seriesKey == image.getAttr(ImageAttr::SeriesInstanceUid);
    case CheckImageEntry::kImage:
        return node.instanceNumber == util::leadingInt(image.getAttr(ImageAttr::InstanceNumber)) &&
               node.sopUid == image.getAttr(ImageAttr::SopInstanceUid) &&
               node.positionNumber == image.getPositionNo();
    }
    return false;
}

// The child of the node that matches the image: the last one found is
// tried first, since neighbouring images mostly share their study and
// series.
const CheckImageEntry* findChild(const std::vector<CheckImageEntry>& nodes, const ImageInfo& image,
                                 const CheckImageEntry*& last)
{
    if (last && last >= nodes.data() && last < nodes.data() + nodes.size() && matchesOwn(*last, image))
        return last;
    for (const CheckImageEntry& node : nodes)
        if (matchesOwn(node, image))
            return last = &node;
    return nullptr;
}

} // namespace

void ImageModel::markInTarget(CheckImageTarget& target, const ImageInfo& image, bool checked)
{
    target.setImage(studyKeyOf(image), image.getAttr(ImageAttr::SeriesNumber),
                    image.getAttr(ImageAttr::SeriesInstanceUid),
                    util::leadingInt(image.getAttr(ImageAttr::InstanceNumber)),
                    image.getAttr(ImageAttr::SopInstanceUid), image.getPositionNo(), checked);
}

bool ImageModel::setCheckedFlag(ImageInfo& image, bool checked)
{
    int& mark = image.seriesMarks().checkMark;
    const int wanted = checked ? 1 : 0;
    if (mark == wanted)
        return false;
    mark = wanted;
    return true;
}

void ImageModel::applyCheckedEntry(const CheckImageEntry& entry)
{
    bool changed = false;
    for (ImageInfo* image : getImageListOf(false))
        if (image && matchesOwn(entry, *image))
            changed |= setCheckedFlag(*image, entry.checked);
    if (changed) {
        notify(event::AnnotationsChanged, 0);
        checkedDirty_ = false;
    }
}

void ImageModel::applyCheckedTarget(const CheckImageTarget* target)
{
    bool changed = false;
    const CheckImageEntry* lastStudy = nullptr;
    const CheckImageEntry* lastSeries = nullptr;
    const CheckImageEntry* lastImage = nullptr;
    for (ImageInfo* image : getImageListOf(false)) {
        if (!image)
            continue;
        bool checked = false;
        if (target) {
            const CheckImageEntry* study = findChild(target->studies(), *image, lastStudy);
            const CheckImageEntry* series = study ? findChild(study->children, *image, lastSeries) : nullptr;
            checked = series && findChild(series->children, *image, lastImage);
        }
        changed |= setCheckedFlag(*image, checked);
    }
    if (changed) {
        notify(event::AnnotationsChanged, 0);
        checkedDirty_ = false;
    }
}
