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

// Digital mammography (for presentation and for processing) and breast
// tomosynthesis: images that are never ordered or grouped by geometry.
bool isBreastImage(const std::string& sopClass)
{
    return sopClass == "1.2.840.10008.5.1.4.1.1.1.2" || sopClass == "1.2.840.10008.5.1.4.1.1.1.2.1" ||
           sopClass == "1.2.840.10008.5.1.4.1.1.13.1.3";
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

// Geometry used for ordering ---------------------------------------------------------

int ImageInfo::getImagePlane() const
{
    const ImageParam* param = getImageParam();
    return param ? param->planeCode : 0;
}

bool ImageInfo::hasSliceThickness() const
{
    if (geometryOverride)
        return true;
    const ImageParam* param = getImageParam();
    return param && param->hasSliceThickness;
}

int ImageInfo::getGeometrySortSlot(int kind) const
{
    const ImageParam* param = getImageParam();
    if (!param || isBreastImage(getAttr(ImageAttr::SopClassUid)))
        return -1;
    const bool location = param->hasSliceLocation || geometryOverride;
    switch (kind) {
    case 0:
        return location ? 17 : -1;
    case 1:
        return param->hasImagePosition ? 21 : (location ? 17 : -1);
    case 2:
        return param->hasImageTime ? 16 : (location ? 17 : -1);
    case 3:
        return 0;
    default:
        return -1;
    }
}

bool ImageInfo::getGeometryDifference(const ImageInfo& other, int slot, int& axis, double& difference,
                                      int preferredAxis) const
{
    const ImageParam* a = getImageParam();
    const ImageParam* b = other.getImageParam();
    if (!a || !b)
        return false;
    const auto rounded = [](double d) { return std::fabs(d) < 0.001 ? 0.0 : d; };
    if (slot == 16 || slot == 17) {
        axis = slot == 16 ? 1 : 0;
        difference = rounded(slot == 16 ? a->imageTime - b->imageTime : a->sliceLocation - b->sliceLocation);
        return true;
    }
    if (slot != 21)
        return false;
    // Index 0 z, 1 y, 2 x: on equal sizes the earlier one wins.
    const double d[3] = {a->imagePosition[2] - b->imagePosition[2], a->imagePosition[1] - b->imagePosition[1],
                         a->imagePosition[0] - b->imagePosition[0]};
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int i, int j) { return std::fabs(d[i]) > std::fabs(d[j]); });
    axis = 2 + order[0];
    difference = rounded(d[order[0]]);
    const int second = 2 + order[1];
    if (preferredAxis != -1 && preferredAxis != axis && second == preferredAxis &&
        std::fabs(d[order[0]]) - std::fabs(d[order[1]]) <= geometryTolerance) {
        axis = preferredAxis;
        difference = d[order[1]];
    }
    return true;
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
