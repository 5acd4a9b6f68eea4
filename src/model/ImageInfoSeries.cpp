// The image record's place in its series: frames of one object found through
// the series, detaching related records, and the comparisons and geometry
// differences by which series are ordered and split into subseries.

#include "model/ImageInfo.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/Tags.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/TextSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

int sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

// Frames -------------------------------------------------------------------------

ImageInfo* ImageInfo::findFrame(int number, bool bySeriesUid) const
{
    if (number == positionNo)
        return const_cast<ImageInfo*>(this);
    if (!study_)
        return nullptr;
    const std::string& uid = getAttr(ImageAttr::SeriesInstanceUid);
    const int index = bySeriesUid ? study_->findSeriesIndex(uid, {})
                                  : study_->findSeriesIndexByNumberKey(uid, getSeriesNumberKey());
    const SeriesInfo* series = study_->getSeries(index);
    if (!series)
        return nullptr;
    return series->findImage(getAttr(ImageAttr::SopInstanceUid), std::to_string(number));
}

void ImageInfo::collectFrames(ImageInfoList& out) const
{
    if (!study_)
        return;
    const std::string& uid = getAttr(ImageAttr::SopInstanceUid);
    for (int i = 0; i < study_->getChildCount(); ++i) {
        const SeriesInfo* series = study_->getSeries(i);
        if (!series || series->indexOfImage(uid, positionNo) < 0)
            continue;
        series->forEachImage([&](ImageInfo* image) {
            if (image->getAttr(ImageAttr::SopInstanceUid) == uid)
                out.push_back(image);
        });
        return;
    }
}

void ImageInfo::takeTiledFrames(ImageInfoList& out)
{
    if (sourceTiles)
        return;  // a slab's sources are not the record's to hand over
    for (ImageInfo* frame : tiledFrames) {
        frame->tileParent = nullptr;
        out.push_back(frame);
    }
    tiledFrames.clear();
}

ImageInfo* ImageInfo::takePairedImage()
{
    ImageInfo* paired = pairedImage;
    pairedImage = nullptr;
    ownsPairedImage = false;
    return paired;
}

int ImageInfo::getFramesPresent() const
{
    if (!dicomFile)
        return -1;
    const auto* pixels = dynamic_cast<const SFElementOBOW*>(dicomFile->find(tag::PixelData.group, tag::PixelData.element));
    if (!pixels)
        return 0;
    // Native data may be held as one block (tiny frames) and is counted by
    // its bytes; compressed frames are the element's frames.
    const auto value = [&](DicomTag t) { return std::uint64_t(std::max(0, dicomFile->getInt(t.group, t.element))); };
    const std::uint64_t frameBytes =
        value(tag::Rows) * value(tag::Columns) * std::max<std::uint64_t>(1, value(tag::SamplesPerPixel)) *
        ((value(tag::BitsAllocated) + 7) / 8);
    const std::uint64_t byBytes = frameBytes ? pixels->getLength(-1) / frameBytes : 0;
    const std::uint64_t count = std::max<std::uint64_t>(byBytes, std::uint64_t(pixels->getFrameCount()));
    return int(std::min<std::uint64_t>(count, 0x7FFFFFFF));
}

// Ordering ------------------------------------------------------------------------------

int ImageInfo::compareImageOrder(const ImageInfo& other) const
{
    const ImageSeriesMarks& a = seriesMarks_;
    const ImageSeriesMarks& b = other.seriesMarks_;
    if (a.mammoViewIndex != -1) {
        if (b.mammoViewIndex == -1)
            return -1;
        if (a.mammoViewIndex != b.mammoViewIndex)
            return a.mammoViewIndex - b.mammoViewIndex;
        if (const int c = a.mammoViewText.compare(b.mammoViewText))
            return c < 0 ? -1 : 1;
        if (a.mammoSideIndex != b.mammoSideIndex)
            return a.mammoSideIndex - b.mammoSideIndex;
    } else if (b.mammoViewIndex != -1) {
        return 1;
    }
    if (getAttr(ImageAttr::SopInstanceUid) != other.getAttr(ImageAttr::SopInstanceUid))
        return 0;
    return positionNo < other.positionNo ? -1 : (positionNo > other.positionNo ? 1 : 0);
}

int ImageInfo::compareByKey(int key, const ImageInfo& other, bool descendingZ, bool descendingX,
                            bool descendingY) const
{
    switch (key) {
    case 0: {
        const long long a = util::leadingInt(getAttr(ImageAttr::InstanceNumber));
        const long long b = util::leadingInt(other.getAttr(ImageAttr::InstanceNumber));
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    case 1:
        return sign(ImageParam::leadingNumber(getAttr(ImageAttr::SliceLocation).c_str()) -
                    ImageParam::leadingNumber(other.getAttr(ImageAttr::SliceLocation).c_str()));
    case 2: {
        // Either record excluded compares equal, so that the order stays
        // symmetric.
        if (positionExcluded || other.positionExcluded)
            return 0;
        const ImageParam* a = getImageParam();
        const ImageParam* b = other.getImageParam();
        if (!a || !b || !a->hasImagePosition || !b->hasImagePosition || a->planeCode != b->planeCode)
            return 0;
        int index = -1;
        bool descending = false;
        switch (a->planeCode) {
        case 1: index = 2, descending = descendingZ; break;
        case 2: index = 0, descending = descendingX; break;
        case 3: index = 1, descending = descendingY; break;
        default: return 0;
        }
        const auto coordinate = [index](const ImageParam* p) {
            return p->imagePosition[index] + (p->hasFrameOffset ? p->frameOffset[index] : 0.0);
        };
        const int c = sign(coordinate(a) - coordinate(b));
        return descending ? -c : c;
    }
    case 3:
        return sign(ImageParam::leadingNumber(getAttr(ImageAttr::ImageTime).c_str()) -
                    ImageParam::leadingNumber(other.getAttr(ImageAttr::ImageTime).c_str()));
    case 4: {
        const int c = getAttr(ImageAttr::CreationDateTime).compare(other.getAttr(ImageAttr::CreationDateTime));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
        return 0;
    }
}
