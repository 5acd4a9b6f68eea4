#pragma once

// A list of image records: the images of a series, a selection, the tiled
// frames of a record. An owning list deletes its records and stores copies
// of what is added; a plain list holds the pointers it is given.

#include <cstddef>
#include <vector>

class ImageInfo;
class ImageInfoComparer;

class ImageInfoList : public std::vector<ImageInfo*> {
public:
    explicit ImageInfoList(bool ownsItems = false) : ownsItems(ownsItems) {}
    virtual ~ImageInfoList();
    ImageInfoList(const ImageInfoList&) = delete;
    ImageInfoList& operator=(const ImageInfoList&) = delete;

    bool isOwner() const { return ownsItems; }
    // Owning: appends a full copy (attributes, state, pixels, tiles, paired
    // record); else the pointer itself.
    void add(ImageInfo* record);
    // Stable sort by series (number, then UID), server route, instance
    // (number, then UID) and frame position.
    void sort();
    // Stable sort of the elements from first on by slot 16 read as a number.
    void sortByImageTime(bool ascending, std::size_t first);

    // Stable merge sort by the comparer (a before b when compare is
    // negative); defined and repeatable for any comparer, even one that
    // is not a strict weak ordering.
    void sortBy(const ImageInfoComparer& comparer);

    // The order of sort: true when a goes before b.
    static bool lessInList(const ImageInfo* a, const ImageInfo* b);

private:
    bool ownsItems;
};
