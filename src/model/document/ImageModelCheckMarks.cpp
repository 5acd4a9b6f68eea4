// The check marks of a stack's images, from a check-image target or one of
// its entries.
#include "model/document/ImageModel.h"

#include "model/ImageInfo.h"
#include "model/ImageInfoKey.h"
#include "model/studylist/CheckImageTarget.h"
#include "ui/base/ModelEvents.h"

#include <unordered_set>

std::string ImageModel::checkKeyOf(const ImageInfo& image)
{
    const ImageInfoKey key(image);
    return key.uid + "/" + key.position;
}

void ImageModel::applyCheckEntry(const CheckImageEntry& entry)
{
    const std::unordered_set<std::string> keys(entry.imageKeys.begin(), entry.imageKeys.end());
    bool changed = false;
    for (ImageInfo* image : getImageListOf(false)) {
        if (!image || !keys.contains(checkKeyOf(*image)))
            continue;
        int& mark = image->seriesMarks().checkMark;
        if (mark != entry.mark) {
            mark = entry.mark;
            changed = true;
        }
    }
    if (changed)
        notify(event::AnnotationsChanged, 0);
}

void ImageModel::applyCheckTarget(const CheckImageTarget* target)
{
    bool changed = false;
    for (ImageInfo* image : getImageListOf(false)) {
        if (!image)
            continue;
        const int wanted = target ? target->getMark(checkKeyOf(*image)) : 0;
        int& mark = image->seriesMarks().checkMark;
        if (mark != wanted) {
            mark = wanted;
            changed = true;
        }
    }
    if (changed)
        notify(event::AnnotationsChanged, 0);
}
