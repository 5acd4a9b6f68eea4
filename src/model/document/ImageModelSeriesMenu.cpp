// The items of a stack's series popup menu: one item per series with the
// texts of the configured columns, optionally padded so that the columns
// line up in a fixed-pitch font (widths in display columns: a wide CJK
// character takes two), the focus image's series checked; for a stack of
// several series the items are narrowed to the series its images show, one
// per run, in display order.
//
// Column codes are series columns; each has a text slot and a width slot
// (slot i of kSeriesMenuCodes). Slot 11 (index 10) repeats the series
// instance UID for matching.

#include "model/document/ImageModel.h"

#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/StackProfileSettings.h"
#include "ui/base/TreeItem.h"
#include "util/DisplayWidth.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kDescriptionColumn = 8;
constexpr std::size_t kUidMatchSlot = 10;

// The Series Description of the image's DICOM object: the one it holds,
// else the file it names; empty when none can be read.
std::string descriptionOfFile(const ImageInfo& image)
{
    std::string out;
    if (const SFDicomFile* file = image.getDicomFile()) {
        file->getStringTrim(out, tag::SeriesDescription.group, tag::SeriesDescription.element);
        return out;
    }
    std::string path = image.getDicomPath();
    if (path.empty())
        path = image.getAttr(ImageAttr::StoragePath);
    if (path.empty())
        return out;
    const SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
    SFDicomFile::ReadOptions options;
    options.deferPixelData = true;
    if (file && file->read(std::filesystem::path(path), options))
        file->getStringTrim(out, tag::SeriesDescription.group, tag::SeriesDescription.element);
    return out;
}

bool sameStudy(const ImageInfo& a, const ImageInfo& b)
{
    const StudyInfo* x = a.getStudy();
    const StudyInfo* y = b.getStudy();
    if (x == y)
        return true;
    if (!x || !y)
        return false;
    return x->getSourceKind() == y->getSourceKind() && x->getValue(12, 0) == y->getValue(12, 0);
}

} // namespace

int ImageModel::seriesMenuSlot(int code)
{
    const auto it = std::find(kSeriesMenuCodes.begin(), kSeriesMenuCodes.end(), code);
    return it == kSeriesMenuCodes.end() ? -1 : static_cast<int>(it - kSeriesMenuCodes.begin());
}

int ImageModel::getSeriesMenuWidth(int code) const
{
    const int slot = seriesMenuSlot(code);
    return slot < 0 ? 0 : menuColumns_.widths[static_cast<std::size_t>(slot)];
}

void ImageModel::prepareSeriesMenu()
{
    menuColumns_ = SeriesMenuColumns{};
    menuItems_.clear();
    const std::string prefix = SeriesInfo::getListSettingsName();
    for (const std::string& key : util::splitString(profileSettings().seriesMenuShowItems, ",")) {
        for (const ColumnKeyEntry* entry = SeriesInfo::getColumnKeyTable(); entry && entry->keyName; ++entry) {
            if (prefix + entry->keyName == key) {
                menuColumns_.columns.push_back(entry->itemColumn);
                break;
            }
        }
    }
    menuColumns_.showDescription =
        std::find(menuColumns_.columns.begin(), menuColumns_.columns.end(), kDescriptionColumn) !=
        menuColumns_.columns.end();
}

void ImageModel::addSeriesMenuItem(SeriesInfo& series, const ImageInfo* focusImage)
{
    T_SerMenuItem item;
    const auto put = [this, &item](int code, std::string text) {
        const int slot = seriesMenuSlot(code);
        text = util::trimText(text);
        int& width = menuColumns_.widths[static_cast<std::size_t>(slot)];
        width = std::max(width, util::displayColumns(text));
        item.texts[static_cast<std::size_t>(slot)] = std::move(text);
    };
    const auto column = [&series](int c) { return util::trimText(series.getValue(c, 0)); };
    put(1, "[" + column(1) + "]");
    for (int code : {16, 2, 4})
        put(code, column(code));
    if (menuColumns_.showDescription) {
        std::string description = column(kDescriptionColumn);
        if (description.empty()) {
            if (const ImageInfo* first = series.getFirstImage()) {
                description = util::trimText(descriptionOfFile(*first));
                if (!description.empty())
                    series.setValueString(kDescriptionColumn, description);
            }
        }
        put(kDescriptionColumn, description);
    }
    put(15, "(" + column(15) + ")");
    for (int code : {0, 14, 6, 7})
        put(code, column(code));
    item.texts[kUidMatchSlot] = item.texts[static_cast<std::size_t>(seriesMenuSlot(0))];
    item.seriesNumber = util::leadingInt(series.getValue(1, 0));
    item.subSeriesNumber = series.getSubseriesValue();
    if (focusImage && series.getValue(0, 0) == focusImage->getAttr(ImageAttr::SeriesInstanceUid) &&
        focusImage->getSeriesNumberKey() == series.getValue(1, 0))
        item.menuFlags = kMenuChecked;
    menuItems_.push_back(std::move(item));
}

void ImageModel::filterSeriesMenuItems(const std::vector<unsigned>& seriesIndices)
{
    menuSelection_.clear();
    const std::vector<ImageInfo*>& list = getImageList();
    for (const unsigned index : seriesIndices) {
        if (index >= seriesList_.size())
            throw std::out_of_range("series menu: no series at the index");
        const StudyInfo* record = seriesList_[index].get();
        const SeriesInfo* firstSeries = record && record->getChildCount() > 0 ? record->getSeries(0) : nullptr;
        const ImageInfo* first = firstSeries ? firstSeries->getFirstImage() : nullptr;
        if (!first)
            continue;
        const ImageInfo* previous = nullptr;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ImageInfo* image = list[i];
            if (!image)
                continue;
            if (!sameStudy(*image, *first)) {
                if (previous)
                    break;
                continue;
            }
            if (previous && image->compareOrder(*previous) == 0)
                continue;
            previous = image;
            const std::string& uid = image->getAttr(ImageAttr::SeriesInstanceUid);
            const int number = util::leadingInt(image->getAttr(ImageAttr::SeriesNumber));
            const int sub = image->getSubseriesNo();
            const auto it = std::find_if(menuItems_.begin(), menuItems_.end(), [&](const T_SerMenuItem& item) {
                return item.texts[kUidMatchSlot] == uid && item.seriesNumber == number && item.subSeriesNumber == sub;
            });
            if (it != menuItems_.end()) {
                scratchItems_.push_back(*it);
                menuSelection_.push_back(static_cast<unsigned>(i));
            }
        }
    }
    commitSeriesMenuItems(false);
}

void ImageModel::commitSeriesMenuItems(bool keep)
{
    if (!keep)
        menuItems_ = scratchItems_;
    scratchItems_.clear();
}

std::string ImageModel::getSeriesMenuCaption(std::size_t item) const
{
    if (item >= menuItems_.size())
        throw std::out_of_range("series menu: no item at the index");
    const bool noPadding = !profileSettings().seriesMenuSameLocation;
    std::string caption;
    for (const int code : menuColumns_.columns) {
        const std::string text = getSeriesMenuColumnText(item, code, noPadding);
        if (!text.empty()) {
            caption += text;
            caption += ' ';
        }
    }
    return caption;
}

std::string ImageModel::getSeriesMenuColumnText(std::size_t item, int code, bool noPadding) const
{
    if (item >= menuItems_.size())
        throw std::out_of_range("series menu: no item at the index");
    const int slot = seriesMenuSlot(code);
    if (slot < 0)
        return {};
    if (code != 1 && menuColumns_.widths[static_cast<std::size_t>(slot)] <= 0)
        return {};
    return padSeriesMenuText(menuItems_[item].texts[static_cast<std::size_t>(slot)], code, noPadding);
}

std::string ImageModel::padSeriesMenuText(const std::string& text, int code, bool noPadding) const
{
    const int slot = seriesMenuSlot(code);
    if (noPadding || slot < 0)
        return text;
    const int missing = menuColumns_.widths[static_cast<std::size_t>(slot)] - util::displayColumns(text);
    return missing > 0 ? text + std::string(static_cast<std::size_t>(missing), ' ') : text;
}
