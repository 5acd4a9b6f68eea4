#include "model/ImageInfoList.h"

#include "model/ImageInfo.h"
#include "model/ImageInfoComparer.h"
#include "model/ImageParam.h"
#include "util/TextSearch.h"

#include <algorithm>
#include <memory>

namespace {

// Lists up to this length are sorted by insertion, longer ones by merging
// with a buffer of half the elements.
constexpr std::size_t kInsertionLimit = 32;

template<typename Less>
void insertionSort(ImageInfo** first, ImageInfo** last, Less less)
{
    for (ImageInfo** i = first + (first != last); i < last; ++i) {
        ImageInfo* value = *i;
        ImageInfo** j = i;
        for (; j > first && less(value, *(j - 1)); --j)
            *j = *(j - 1);
        *j = value;
    }
}

template<typename Less>
void mergeSort(ImageInfo** first, ImageInfo** last, ImageInfo** buffer, Less less)
{
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count <= kInsertionLimit) {
        insertionSort(first, last, less);
        return;
    }
    ImageInfo** middle = first + (count + 1) / 2;
    mergeSort(first, middle, buffer, less);
    mergeSort(middle, last, buffer, less);
    // The left half moves to the buffer and is merged back; on equal keys
    // the left element goes first, which keeps the sort stable.
    ImageInfo** bufferEnd = std::copy(first, middle, buffer);
    ImageInfo** left = buffer;
    ImageInfo** right = middle;
    ImageInfo** out = first;
    while (left < bufferEnd && right < last)
        *out++ = less(*right, *left) ? *right++ : *left++;
    std::copy(left, bufferEnd, out);
}

template<typename Less>
void stableSort(ImageInfo** first, ImageInfo** last, Less less)
{
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count <= kInsertionLimit) {
        insertionSort(first, last, less);
        return;
    }
    std::vector<ImageInfo*> buffer((count + 1) / 2);
    mergeSort(first, last, buffer.data(), less);
}

int compareBytes(const std::string& a, const std::string& b)
{
    return a.compare(b);
}

} // namespace

ImageInfoList::~ImageInfoList()
{
    if (ownsItems)
        for (ImageInfo* record : *this)
            delete record;
}

void ImageInfoList::add(ImageInfo* record)
{
    if (!ownsItems) {
        push_back(record);
        return;
    }
    if (!record)
        return;
    auto copy = std::make_unique<ImageInfo>(record->getStudy(), record->isViaParentServer(), record->isNoProfileLut());
    copy->copyFrom(*record, false);
    copy->copyPixelsFrom(*record, false, false);
    push_back(copy.release());
}

bool ImageInfoList::lessInList(const ImageInfo* a, const ImageInfo* b)
{
    const std::string& seriesA = a->getAttr(ImageAttr::SeriesInstanceUid);
    const std::string& seriesB = b->getAttr(ImageAttr::SeriesInstanceUid);
    if (seriesA != seriesB) {
        const int na = util::leadingInt(a->getAttr(ImageAttr::SeriesNumber));
        const int nb = util::leadingInt(b->getAttr(ImageAttr::SeriesNumber));
        if (na != nb)
            return na < nb;
        return compareBytes(seriesA, seriesB) < 0;
    }
    if (a->isViaParentServer() != b->isViaParentServer())
        return a->isViaParentServer();
    const std::string& uidA = a->getAttr(ImageAttr::SopInstanceUid);
    const std::string& uidB = b->getAttr(ImageAttr::SopInstanceUid);
    if (uidA != uidB) {
        const int na = util::leadingInt(a->getAttr(ImageAttr::InstanceNumber));
        const int nb = util::leadingInt(b->getAttr(ImageAttr::InstanceNumber));
        if (na != nb)
            return na < nb;
        return compareBytes(uidA, uidB) < 0;
    }
    return util::leadingInt(a->getAttr(ImageAttr::PositionNo)) < util::leadingInt(b->getAttr(ImageAttr::PositionNo));
}

void ImageInfoList::sort()
{
    stableSort(data(), data() + size(), lessInList);
}

void ImageInfoList::sortBy(const ImageInfoComparer& comparer)
{
    stableSort(data(), data() + size(),
               [&comparer](const ImageInfo* a, const ImageInfo* b) { return comparer.compare(*a, *b) < 0; });
}

void ImageInfoList::sortByImageTime(bool ascending, std::size_t first)
{
    if (first >= size())
        return;
    const auto timeOf = [](const ImageInfo* r) { return ImageParam::leadingNumber(r->getAttr(ImageAttr::ImageTime).c_str()); };
    if (ascending)
        stableSort(data() + first, data() + size(),
                   [&](const ImageInfo* a, const ImageInfo* b) { return timeOf(a) < timeOf(b); });
    else
        stableSort(data() + first, data() + size(),
                   [&](const ImageInfo* a, const ImageInfo* b) { return timeOf(b) < timeOf(a); });
}
