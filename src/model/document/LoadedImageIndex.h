#pragma once

// Where the loaded images of a study sit, by SOP Instance UID and position
// number: the series (by its place among the study's series) and the
// top-level place in that series. It answers what a walk of the study's
// series in order would find first, without the walk.
//
// The places are hints. A lookup checks that the remembered series is
// still the study's series at that place and that the image there (or one
// of its frames, or its paired record) still has the key; when it has not,
// or the key is not indexed, the study is walked as before and, when that
// finds the image, indexed again. So nothing that adds, removes or reorders
// images has to tell the index. Only pointer values are compared before a
// record is known to be live.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class ImageInfo;
class SeriesInfo;
class StudyInfo;
class TreeItem;

class LoadedImageIndex {
public:
    // The studies indexed at once; the least recently used goes first.
    static constexpr std::size_t kMaxStudies = 16;

    // The first image of the study's series (in order; in a series its
    // images, each followed by its frames and its paired record) with the
    // UID and position number; series gets its series. Null when none.
    ImageInfo* find(const StudyInfo& study, const std::string& uid, std::int32_t position, SeriesInfo*& series);
    void clear() { studies_.clear(); }
    std::size_t studyCount() const { return studies_.size(); }

private:
    struct Place {
        int seriesIndex = 0;
        const TreeItem* series = nullptr;  // compared only
        int imageIndex = 0;
    };
    struct StudyPlaces {
        std::unordered_map<std::string, Place> places;
        std::uint64_t lastUse = 0;
    };

    static std::string keyOf(const std::string& uid, std::int32_t position);
    // The live image at the place with the key; null when the place moved.
    static ImageInfo* check(const StudyInfo& study, const Place& place, const std::string& uid,
                            std::int32_t position, SeriesInfo*& series);
    static ImageInfo* walk(const StudyInfo& study, const std::string& uid, std::int32_t position,
                           SeriesInfo*& series);
    StudyPlaces& build(const StudyInfo& study, const std::string& studyUid);

    std::unordered_map<std::string, StudyPlaces> studies_;
    std::uint64_t useCounter_ = 0;
};
