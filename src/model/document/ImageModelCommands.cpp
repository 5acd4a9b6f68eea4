// Commands on the selection rectangle, DSA mask lookups and the queries the
// main-frame commands, the panes and the document make on a stack.

#include "model/document/ImageModel.h"

#include "annotation/Annotation.h"
#include "dicom/SFElementBase.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "image/RegionStatistics.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/QXImageDoc.h"
#include "ui/base/ModelEvents.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

int positionNumberOf(const ImageInfo& image)
{
    const std::string& text = image.getAttr(ImageAttr::PositionNo);
    return text.empty() ? 0 : std::atoi(text.c_str());
}

}  // namespace

// Selection rectangle -----------------------------------------------------------------

bool ImageModel::optimizeWindowInSelection()
{
    ImageInfo* focus = getFocusImage();
    RECT rect = getSelectionRect();
    if (!focus || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    const VMkImage* pixels = focus->getPixelImage();
    if (!pixels)
        return false;
    // The rectangle in image pixels, turned back by the image rotation about
    // its centre.
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    POINT corner1{rect.left, rect.top}, corner2{rect.right, rect.bottom};
    focus->windowToImage(centre, true);
    focus->windowToImage(corner1, true);
    focus->windowToImage(corner2, true);
    RECT area{std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y), std::max(corner1.x, corner2.x),
              std::max(corner1.y, corner2.y)};
    std::vector<double> values;
    double sum = 0;
    if (!pixels->collectRectValues(values, sum, area, -focus->getRotation(), centre) || values.empty())
        return false;
    // The values are real-world values already: the window spans them.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double lo = util::roundToInt(*low), hi = util::roundToInt(*high);
    WindowRequest request;
    request.first = std::max(1.0, hi - lo);
    request.second = (lo + hi) / 2;
    setWindow(request);
    if (document_) {
        document_->notify(119, 0);
        document_->notify(165, 0);
    }
    return true;
}

// DSA masks ---------------------------------------------------------------------------

bool ImageModel::readMaskSubtraction(MaskRecord& out, const SFElementSet& dataSet, std::optional<int>* tidOffset)
{
    const SFElementSet* item =
        dataSet.getItem(tag::MaskSubtractionSequence.group, tag::MaskSubtractionSequence.element, 0);
    if (!item)
        return false;
    std::string operation;
    item->getStringTrim(operation, tag::MaskOperation.group, tag::MaskOperation.element);
    std::optional<int> offset;
    if (tidOffset && operation == "TID") {
        if (const SFElementBase* e = item->find(tag::TIDOffset.group, tag::TIDOffset.element)) {
            // Signed short; a text form of an unknown representation.
            if ((e->vr == SFVR::SS || e->vr == SFVR::US) && e->getLength(0) >= 2) {
                const std::uint16_t raw = e->getUShort(0);
                offset = e->vr == SFVR::SS ? static_cast<int>(static_cast<std::int16_t>(raw)) : static_cast<int>(raw);
            } else {
                std::string text;
                e->getString(text, nullptr, 64, false);
                int value = 0;
                if (util::parseInt32(util::trim(text), value))
                    offset = value;
            }
        }
        *tidOffset = offset;
    }
    const SFElementBase* frames = item->find(tag::MaskFrameNumbers.group, tag::MaskFrameNumbers.element);
    if (!frames && !offset)
        return false;
    // Without frame numbers the item is a TID one with its offset.
    std::vector<int> numbers;
    if (frames && (frames->vr == SFVR::US || frames->vr == SFVR::SS)) {
        const std::uint64_t count = frames->getLength(0) / 2;
        for (std::uint64_t i = 0; i < count && i < 65536; ++i)
            numbers.push_back(static_cast<int>(frames->getUShort(static_cast<int>(i))) - 1);
    } else if (frames) {
        // A text form ("1\2") of an unknown representation.
        std::string text;
        frames->getString(text, nullptr, 4096, false);
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t cut = rest.find('\\');
            const std::string_view one = rest.substr(0, cut);
            int value = 0;
            if (util::parseInt32(one, value))
                numbers.push_back(value - 1);
            rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        }
    }
    if (numbers.empty() && !offset)
        return false;
    out.frames = std::move(numbers);
    out.operation = std::move(operation);
    out.shiftX = util::roundToInt(item->getDouble(tag::MaskSubPixelShift.group, tag::MaskSubPixelShift.element, 0));
    out.shiftY = util::roundToInt(item->getDouble(tag::MaskSubPixelShift.group, tag::MaskSubPixelShift.element, 1));
    return true;
}

ImageInfo* ImageModel::getMaskImage(int index, bool second) const
{
    if (maskMode_ == 1) {
        if (!maskImage_)
            return nullptr;
        return second ? maskImage_->getPairedImage() : maskImage_;
    }
    if (maskMode_ != 2)
        return nullptr;
    const std::vector<ImageInfo*>& list = getImageList();
    const int n = static_cast<int>(list.size());
    if (n == 0)
        return nullptr;
    // The offset tells how far before the image its mask lies: the second
    // record's, or the first's when a mask read without a paired image left
    // the second empty.
    const std::vector<int>& frames = maskRecords_[1].frames.empty() ? maskRecords_[0].frames : maskRecords_[1].frames;
    const int offset = frames.empty() ? -1 : frames.front();
    const int at = std::clamp(index - offset, 0, n - 1);
    ImageInfo* image = list[static_cast<std::size_t>(at)];
    return second && image ? image->getPairedImage() : image;
}

ImageInfo* ImageModel::findMaskImage(const ImageInfo* image) const
{
    if (!image)
        return nullptr;
    const std::vector<ImageInfo*>& list = getImageList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == image)
            return getMaskImage(static_cast<int>(i), false);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->getPairedImage() == image)
            return getMaskImage(static_cast<int>(i), true);
    return nullptr;
}

int ImageModel::getMaskShiftX(const ImageInfo* image) const
{
    const MaskRecord& r = maskRecords_[0];
    if (!image || r.scale == 0 || r.shiftX == 0)
        return 0;
    return util::roundToInt(r.shiftX * image->getDisplayScale(0) / r.scale);
}

int ImageModel::getMaskShiftY(const ImageInfo* image) const
{
    const MaskRecord& r = maskRecords_[0];
    if (!image || r.scale == 0 || r.shiftY == 0)
        return 0;
    return util::roundToInt(r.shiftY * image->getDisplayScale(0) / r.scale);
}

// Queries -----------------------------------------------------------------------------

int ImageModel::findImageByUIDs(const std::string& studyUid, const std::string& seriesUid,
                                const std::string& sopUid, int frame) const
{
    const std::vector<ImageInfo*>& list = getImageList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ImageInfo* image = list[i];
        if (!image || !image->getStudy() || image->getStudy()->getValue(12, 0) != studyUid)
            continue;
        if (!seriesUid.empty() && image->getAttr(ImageAttr::SeriesInstanceUid) != seriesUid)
            continue;
        if (!sopUid.empty() && image->getAttr(ImageAttr::SopInstanceUid) != sopUid)
            continue;
        const int position = positionNumberOf(*image);
        if (position == frame || (position <= 0 && frame <= 0))
            return static_cast<int>(i);
    }
    return -1;
}

int ImageModel::findImageBySeriesNumberAndInstance(const std::string& seriesNumber,
                                                   const std::string& instance) const
{
    const std::vector<ImageInfo*>& list = getImageList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->getAttr(ImageAttr::SeriesNumber) == seriesNumber &&
            list[i]->getAttr(ImageAttr::InstanceNumber) == instance)
            return static_cast<int>(i);
    return -1;
}

ImageInfo* ImageModel::findSopInstanceRange(const ImageInfo* image, int& first, int& last) const
{
    first = last = -1;
    if (!image)
        return nullptr;
    const std::string& sop = image->getAttr(ImageAttr::SopInstanceUid);
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i] && images_[i]->getAttr(ImageAttr::SopInstanceUid) == sop) {
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    return const_cast<ImageInfo*>(image);
}

bool ImageModel::containsImage(const ImageInfo* image) const
{
    if (!image)
        return false;
    for (const ImageInfo* shown : getImageList())
        if (shown && shown->compareInstanceUID(*image) == 0)
            return true;
    return false;
}

bool ImageModel::hasSeries(const std::string& studyUid, const std::string& seriesUid,
                           const std::string& seriesNumber) const
{
    for (const auto& record : seriesList_) {
        if (!record || record->getValue(12, 0) != studyUid)
            continue;
        if (seriesUid.empty() && seriesNumber.empty())
            return true;
        for (int i = 0; i < record->getChildCount(); ++i) {
            const SeriesInfo* series = record->getSeries(i);
            if (!series)
                continue;
            if (!seriesUid.empty() && series->getValue(0, 0) != seriesUid)
                continue;
            if (!seriesNumber.empty() && series->getValue(1, 0) != seriesNumber)
                continue;
            return true;
        }
    }
    return false;
}

void ImageModel::collectLinkedModels(std::vector<ImageModel*>& out)
{
    const auto add = [&out](ImageModel* model) {
        if (!model || std::find(out.begin(), out.end(), model) != out.end())
            return;
        out.push_back(model);
        model->collectLinkedModels(out);
    };
    add(fusionChild_);
    for (ImageModel* model : linked_)
        add(model);
}

void ImageModel::invalidateImages(const ImageInfo* image)
{
    const std::string sop = image ? image->getAttr(ImageAttr::SopInstanceUid) : std::string();
    for (ImageInfo* one : images_)
        if (one && (!image || one->getAttr(ImageAttr::SopInstanceUid) == sop))
            one->markDisplayChanged();
}

ImageInfo* ImageModel::getFocusPairedImage() const
{
    const ImageInfo* focus = getFocusImage();
    return focus ? focus->getPairedImage() : nullptr;
}

int ImageModel::getFocusFilterType() const
{
    const ImageInfo* focus = getFocusImage();
    return focus ? focus->getFilter() : 0;
}

bool ImageModel::isMovieImage() const
{
    const ImageInfo* focus = getFocusImage();
    return focus && focus->getMovieFlag();
}

int ImageModel::findImageBySeriesKey(const std::string& seriesKey, const std::string& instance) const
{
    const ImageInfo* focus = getFocusImage();
    if (!isReady() || !focus)
        return -1;
    const std::string key = seriesKey.empty() ? focus->getSeriesNumberKey() : seriesKey;
    const std::vector<ImageInfo*>& list = getImageList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ImageInfo* image = list[i];
        if (image && image->getStudy() == focus->getStudy() && image->getSeriesNumberKey() == key &&
            (instance.empty() || image->getAttr(ImageAttr::InstanceNumber) == instance))
            return static_cast<int>(i);
    }
    return -1;
}

bool ImageModel::isSuvConversionOn() const
{
    const ImageInfo* focus = getFocusImage();
    return focus && focus->isSuvRequested();
}

bool ImageModel::isBackgroundHidden() const
{
    const ImageInfo* focus = getFocusImage();
    double value = 0;
    return focus && focus->getBackground(value);
}

bool ImageModel::hasFocusAnnotations() const
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    ImageInfo* holder = focus->getMovieFlag() && focus->getPairedImage() ? focus->getPairedImage() : focus;
    const Annotation* annotations = holder->getAnnotation(false);
    return annotations && annotations->getCount() > 0;
}

double ImageModel::getSliceDistance(double defaultValue) const
{
    constexpr double kEpsilon = 2.220446049250313e-16;
    const ImageInfo* image = getFocusImageEx(true);
    const double thickness = image ? image->getSliceThickness(true, true) : 0;
    return thickness > kEpsilon ? thickness : defaultValue;
}

bool ImageModel::releaseStereo()
{
    if (!hasPairedImages_)
        return false;
    {
        BGImageThreadLocker locker(document_);
        for (ImageInfo* image : images_)
            if (image)
                image->setPairedImage(nullptr, false);
        hasPairedImages_ = false;
    }
    notify(event::RedrawVisible, 0);
    return true;
}
