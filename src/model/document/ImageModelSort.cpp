// The order of a stack's images: by study, by series, by the frames of one
// object, then by a first and a second key; movie images last.
//
// The order is an insertion: each image, taken in its present order, goes
// before the first image already placed that compares greater, else at the
// end. Images of different planes compare equal by position, so the
// comparison is not a strict weak order and no library sort gives the same
// result. What keeps it fast is that every image's keys are worked out once
// per sort; the comparisons then touch numbers only.

#include "model/document/ImageModel.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "ui/base/ModelEvents.h"
#include "util/TextSearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

int orderOf(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int orderOf(long long a, long long b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The values of one image that the comparisons read.
struct SortEntry {
    ImageInfo* image = nullptr;
    int study = 0;   // class of equal study order inputs
    int series = 0;  // class of equal series order inputs
    // Frame order.
    int mammoView = -1;
    int mammoText = 0;
    int mammoSide = 0;
    int sop = 0;
    int positionNo = 0;
    // Keys.
    long long instance = 0;
    double location = 0;
    double time = 0;
    int created = 0;
    bool hasPosition = false;  // with a plane code 1..3 and not excluded
    bool excluded = false;
    int plane = 0;
    double along = 0;  // coordinate along the plane's normal
};

// Numbers texts by their byte order, so that equal texts share a number and
// the numbers compare as the texts.
class TextRanks {
public:
    void add(const std::string& text) { ranks_.emplace(text, 0); }
    void number()
    {
        int i = 0;
        for (auto& [text, rank] : ranks_)
            rank = i++;
    }
    int operator()(const std::string& text) const { return ranks_.at(text); }

private:
    std::map<std::string, int> ranks_;
};

// Classes of images whose inputs to a comparison are equal, with the
// comparison worked out once per pair of classes.
class ClassTable {
public:
    template <typename Key>
    int classOf(std::map<Key, int>& seen, const Key& key, ImageInfo* image)
    {
        const auto [it, added] = seen.emplace(key, static_cast<int>(reps_.size()));
        if (added)
            reps_.push_back(image);
        return it->second;
    }
    template <typename Compare>
    void fill(Compare compare)
    {
        const std::size_t n = reps_.size();
        table_.assign(n * n, 0);
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b)
                table_[a * n + b] = static_cast<signed char>(a == b ? 0 : compare(*reps_[a], *reps_[b]));
    }
    int operator()(int a, int b) const
    {
        return table_[static_cast<std::size_t>(a) * reps_.size() + static_cast<std::size_t>(b)];
    }

private:
    std::vector<ImageInfo*> reps_;
    std::vector<signed char> table_;
};

class SortPlan {
public:
    SortPlan(const std::vector<ImageInfo*>& list, int key1, int key2, const ImageModelSettings& s)
        : key1_(key1), key2_(key2), descZ_(s.positionDescendingZ), descX_(s.positionDescendingX),
          descY_(s.positionDescendingY)
    {
        TextRanks texts;
        for (ImageInfo* image : list) {
            texts.add(image->getAttr(ImageAttr::SopInstanceUid));
            texts.add(image->seriesMarks().mammoViewText);
            texts.add(image->getAttr(ImageAttr::CreationDateTime));
        }
        texts.number();
        std::map<const StudyInfo*, int> studies;
        std::map<std::tuple<bool, std::string, std::string, int, std::string>, int> series;
        entries_.reserve(list.size());
        for (ImageInfo* image : list) {
            SortEntry e;
            e.image = image;
            e.study = studyClasses_.classOf(studies, static_cast<const StudyInfo*>(image->getStudy()), image);
            e.series = seriesClasses_.classOf(
                series,
                std::make_tuple(image->isSortsLast(), image->getAttr(ImageAttr::ReseriesNo),
                                image->getAttr(ImageAttr::SeriesNumber), static_cast<int>(image->getSubseriesNo()),
                                image->getAttr(ImageAttr::SeriesInstanceUid)),
                image);
            const ImageSeriesMarks& marks = image->seriesMarks();
            e.mammoView = marks.mammoViewIndex;
            e.mammoText = texts(marks.mammoViewText);
            e.mammoSide = marks.mammoSideIndex;
            e.sop = texts(image->getAttr(ImageAttr::SopInstanceUid));
            e.positionNo = image->getPositionNo();
            e.instance = util::leadingInt(image->getAttr(ImageAttr::InstanceNumber));
            e.location = ImageParam::leadingNumber(image->getAttr(ImageAttr::SliceLocation).c_str());
            e.time = ImageParam::leadingNumber(image->getAttr(ImageAttr::ImageTime).c_str());
            e.created = texts(image->getAttr(ImageAttr::CreationDateTime));
            e.excluded = image->isPositionExcluded();
            if (const ImageParam* p = image->getImageParam(); p && p->hasImagePosition) {
                const int index = p->planeCode == 1 ? 2 : (p->planeCode == 2 ? 0 : (p->planeCode == 3 ? 1 : -1));
                if (index >= 0) {
                    e.hasPosition = true;
                    e.plane = p->planeCode;
                    e.along = p->imagePosition[index] + (p->hasFrameOffset ? p->frameOffset[index] : 0.0);
                }
            }
            entries_.push_back(e);
        }
        studyClasses_.fill([](const ImageInfo& a, const ImageInfo& b) { return a.compareStudyOrder(b); });
        seriesClasses_.fill([](const ImageInfo& a, const ImageInfo& b) { return a.compareOrder(b); });
    }

    const std::vector<SortEntry>& entries() const { return entries_; }

    // The order of a (placed) against b (being placed).
    int compare(const SortEntry& a, const SortEntry& b, bool ascending, bool secondAscending,
                bool ignoreSeriesOrder) const
    {
        if (int c = studyClasses_(a.study, b.study))
            return ascending ? c : -c;
        if (!ignoreSeriesOrder)
            if (int c = seriesClasses_(a.series, b.series))
                return c;
        if (int c = frameOrder(a, b))
            return c;
        if (int c = byKey(key1_, a, b))
            return ascending ? c : -c;
        if (key2_ != 0)
            if (int c = byKey(key2_, a, b))
                return secondAscending ? c : -c;
        return 0;
    }

private:
    static int frameOrder(const SortEntry& a, const SortEntry& b)
    {
        if (a.mammoView != -1) {
            if (b.mammoView == -1)
                return -1;
            if (a.mammoView != b.mammoView)
                return a.mammoView - b.mammoView;
            if (a.mammoText != b.mammoText)
                return a.mammoText < b.mammoText ? -1 : 1;
            if (a.mammoSide != b.mammoSide)
                return a.mammoSide - b.mammoSide;
        } else if (b.mammoView != -1) {
            return 1;
        }
        if (a.sop != b.sop)
            return 0;
        return orderOf(a.positionNo, b.positionNo);
    }

    int byKey(int key, const SortEntry& a, const SortEntry& b) const
    {
        switch (key) {
        case 0: return orderOf(a.instance, b.instance);
        case 1: return orderOf(a.location - b.location);
        case 2: {
            if (a.excluded || b.excluded || !a.hasPosition || !b.hasPosition || a.plane != b.plane)
                return 0;
            const bool descending = a.plane == 1 ? descZ_ : (a.plane == 2 ? descX_ : descY_);
            const int c = orderOf(a.along - b.along);
            return descending ? -c : c;
        }
        case 3: return orderOf(a.time - b.time);
        case 4: return orderOf(a.created, b.created);
        default: return 0;
        }
    }

    int key1_;
    int key2_;
    bool descZ_;
    bool descX_;
    bool descY_;
    ClassTable studyClasses_;
    ClassTable seriesClasses_;
    std::vector<SortEntry> entries_;
};

} // namespace

void ImageModel::sortImages(bool keepFocus)
{
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    const int mode = viewMode_.load();
    std::vector<ImageInfo*>& list = mode ? reconImages_ : images_;
    const int n = static_cast<int>(list.size());
    const int focus = focus_.load();
    ImageInfo* focusImage = keepFocus && focus >= 0 && focus < n ? list[static_cast<std::size_t>(focus)] : nullptr;

    int key1 = static_cast<int>(sortKey_);
    int key2 = 0;
    bool secondAscending = true;
    if (mode == 4 || mode == 5) {
        key1 = 1;
        key2 = secondSortKey_;
        secondAscending = secondSortAscending_;
    } else if (sortKey_ == 1 || sortKey_ == 2) {
        key2 = secondSortKey_;
        secondAscending = secondSortAscending_;
    }
    if (sortKey_ > 4 && !(mode == 4 || mode == 5))
        key1 = -1;  // an unknown key compares equal

    std::vector<ImageInfo*> present;
    present.reserve(list.size());
    for (ImageInfo* image : list)
        if (image)
            present.push_back(image);
    const SortPlan plan(present, key1, key2, settings());
    const std::vector<SortEntry>& entries = plan.entries();

    // Positions into entries, in the new order; movie images after the
    // others.
    std::vector<int> placed;
    std::vector<int> movies;
    placed.reserve(entries.size());
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (entries[static_cast<std::size_t>(i)].image->getMovieFlag()) {
            movies.push_back(i);
            continue;
        }
        const SortEntry& b = entries[static_cast<std::size_t>(i)];
        auto at = placed.begin();
        for (; at != placed.end(); ++at)
            if (plan.compare(entries[static_cast<std::size_t>(*at)], b, sortAscending_, secondAscending,
                             ignoreSeriesOrder_) > 0)
                break;
        placed.insert(at, i);
    }
    std::vector<ImageInfo*> sorted;
    sorted.reserve(list.size());
    for (int i : placed)
        sorted.push_back(entries[static_cast<std::size_t>(i)].image);
    for (int i : movies)
        sorted.push_back(entries[static_cast<std::size_t>(i)].image);
    list = std::move(sorted);
    if (!mode)
        rebuildLoadStates();

    if (focusImage) {
        const auto it = std::find(list.begin(), list.end(), focusImage);
        if (it != list.end())
            focus_.store(static_cast<int>(it - list.begin()));
        updateVisibleRange();
    }
    if (!mode) {
        groupStarts_.clear();
        const ImageInfo* start = nullptr;
        for (int i = 0; i < static_cast<int>(images_.size()); ++i) {
            const ImageInfo* image = images_[static_cast<std::size_t>(i)];
            if (!start || (ignoreSeriesOrder_ ? image->compareStudyOrder(*start) : image->compareOrder(*start)) != 0) {
                groupStarts_.push_back(i);
                start = image;
            }
        }
    }
}

void ImageModel::setSortKeys(unsigned key, bool ascending, int secondKey, bool secondAscending)
{
    if (key == sortKey_ && ascending == sortAscending_ && secondKey == secondSortKey_ &&
        secondAscending == secondSortAscending_)
        return;
    sortKey_ = key;
    sortAscending_ = ascending;
    secondSortKey_ = secondKey;
    secondSortAscending_ = secondAscending;
    sortImages(false);
    notify(event::SortChanged, 0);
}

void ImageModel::setSortKey(int key)
{
    if (static_cast<unsigned>(key) == sortKey_)
        return;
    sortKey_ = static_cast<unsigned>(key);
    sortImages(false);
    notify(event::SortChanged, 0);
}

void ImageModel::setSortAscending(bool ascending)
{
    if (ascending == sortAscending_)
        return;
    sortAscending_ = ascending;
    sortImages(false);
    notify(event::SortChanged, 0);
}

void ImageModel::setIgnoreSeriesOrder(bool ignore)
{
    if (ignore == ignoreSeriesOrder_)
        return;
    ignoreSeriesOrder_ = ignore;
    sortImages(false);
    notify(event::SortChanged, 0);
}

void ImageModel::orderSeriesByPosition()
{
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    struct Range {
        std::string uid;
        double low;
        double high;
    };
    std::vector<Range> ranges;
    for (const ImageInfo* image : images_) {
        const std::string& uid = image->getAttr(ImageAttr::SeriesInstanceUid);
        const double z = image->getPositionZ(false);
        auto it = std::find_if(ranges.begin(), ranges.end(), [&](const Range& r) { return r.uid == uid; });
        if (it == ranges.end())
            ranges.push_back({uid, z, z});
        else
            it->low = std::min(it->low, z), it->high = std::max(it->high, z);
    }
    for (std::size_t i = 0; i < ranges.size(); ++i)
        for (std::size_t j = i + 1; j < ranges.size(); ++j)
            if (ranges[j].high > ranges[i].high)
                std::swap(ranges[i], ranges[j]);
    // Each series keeps the order of its images.
    std::vector<ImageInfo*> grouped;
    grouped.reserve(images_.size());
    for (const Range& r : ranges)
        for (ImageInfo* image : images_)
            if (image->getAttr(ImageAttr::SeriesInstanceUid) == r.uid)
                grouped.push_back(image);
    images_ = std::move(grouped);
    rebuildLoadStates();
}
