#include "model/document/LoadedImageIndex.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"

#include <algorithm>

namespace {


bool hasKey(const ImageInfo* image, const std::string& uid, std::int32_t position)
{
    return image && image->getPositionNo() == position && image->getAttr(ImageAttr::SopInstanceUid) == uid;
}

// The first record of a top-level image with the key, in the order the
// series' walks use: the image, its frames, its paired record.
ImageInfo* matchAt(const ImageInfo* top, const std::string& uid, std::int32_t position)
{
    if (!top)
        return nullptr;
    if (hasKey(top, uid, position))
        return const_cast<ImageInfo*>(top);
    for (ImageInfo* frame : top->getTiledFrames())
        if (hasKey(frame, uid, position))
            return frame;
    return hasKey(top->getPairedImage(), uid, position) ? top->getPairedImage() : nullptr;
}

template<typename Visit>
void forEachRecord(const ImageInfo* top, Visit&& visit)
{
    visit(top);
    for (const ImageInfo* frame : top->getTiledFrames())
        visit(frame);
    if (top->getPairedImage())
        visit(top->getPairedImage());
}

} // namespace

std::string LoadedImageIndex::keyOf(const std::string& uid, std::int32_t position)
{
    std::string key;
    key.reserve(uid.size() + 12);
    key.append(uid).push_back('\0');
    key.append(std::to_string(position));
    return key;
}

ImageInfo* LoadedImageIndex::check(const StudyInfo& study, const Place& place, const std::string& uid,
                                   std::int32_t position, SeriesInfo*& series)
{
    if (place.seriesIndex >= study.getChildCount())
        return nullptr;
    TreeItem* child = study.getChild(static_cast<unsigned>(place.seriesIndex));
    if (child != place.series)
        return nullptr;
    auto* live = dynamic_cast<SeriesInfo*>(child);
    if (!live || place.imageIndex >= live->getImageCount())
        return nullptr;
    ImageInfo* image = matchAt(live->getImage(place.imageIndex), uid, position);
    if (image)
        series = live;
    return image;
}

ImageInfo* LoadedImageIndex::walk(const StudyInfo& study, const std::string& uid, std::int32_t position,
                                  SeriesInfo*& series)
{
    for (int s = 0; s < study.getChildCount(); ++s) {
        auto* candidate = dynamic_cast<SeriesInfo*>(study.getChild(static_cast<unsigned>(s)));
        if (!candidate)
            continue;
        for (const ImageInfo* top : candidate->getImageList())
            if (ImageInfo* image = matchAt(top, uid, position)) {
                series = candidate;
                return image;
            }
    }
    return nullptr;
}

LoadedImageIndex::StudyPlaces& LoadedImageIndex::build(const StudyInfo& study, const std::string& studyUid)
{
    if (!studies_.count(studyUid) && studies_.size() >= kMaxStudies) {
        const auto oldest = std::min_element(studies_.begin(), studies_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        studies_.erase(oldest);
    }
    StudyPlaces& entry = studies_[studyUid];
    entry.places.clear();
    for (int s = 0; s < study.getChildCount(); ++s) {
        const TreeItem* child = study.getChild(static_cast<unsigned>(s));
        const auto* series = dynamic_cast<const SeriesInfo*>(child);
        if (!series)
            continue;
        const ImageInfoList& images = series->getImageList();
        for (int i = 0; i < static_cast<int>(images.size()); ++i)
            forEachRecord(images[static_cast<std::size_t>(i)], [&](const ImageInfo* record) {
                // The first record with a key wins, as in the walk.
                entry.places.try_emplace(keyOf(record->getAttr(ImageAttr::SopInstanceUid), record->getPositionNo()),
                                         Place{s, child, i});
            });
    }
    return entry;
}

ImageInfo* LoadedImageIndex::find(const StudyInfo& study, const std::string& uid, std::int32_t position,
                                  SeriesInfo*& series)
{
    series = nullptr;
    const std::string& studyUid = study.getValue(StudyInfo::kUidColumn, 0);
    const std::string key = keyOf(uid, position);
    auto it = studies_.find(studyUid);
    if (it != studies_.end()) {
        it->second.lastUse = ++useCounter_;
        auto place = it->second.places.find(key);
        if (place != it->second.places.end())
            if (ImageInfo* image = check(study, place->second, uid, position, series))
                return image;
    }
    // Not indexed, or the place moved: the walk decides; a find re-indexes.
    ImageInfo* image = walk(study, uid, position, series);
    if (image)
        build(study, studyUid).lastUse = ++useCounter_;
    return image;
}
