// Smaller services of a stack: the compartment result it keeps, its series
// popup menu, the table of other users whose annotations lie on its images,
// showing a list of images as a stack, its curves, the gradation-bar range
// and the loop points.

#include "model/document/ImageModel.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/CompartmentResult.h"
#include "model/document/CurveDataList.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "ui/base/ModelEvents.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"

#include <algorithm>
#include <tuple>

// The compartment result -----------------------------------------------------

bool ImageModel::setCompartmentResult(CompartmentResult* result, bool takeCopy)
{
    if (!result)
        return false;
    if (takeCopy) {
        std::unique_ptr<CompartmentResult> copy = result->clone();
        if (!copy)
            return false;
        compartmentResult_ = std::move(copy);
    } else if (result != compartmentResult_.get()) {
        compartmentResult_.reset(result);
    }
    return true;
}

bool ImageModel::removeCompartmentResult()
{
    if (!compartmentResult_)
        return false;
    compartmentResult_.reset();
    return true;
}

// The series menu ---------------------------------------------------------------

namespace {


const ImageInfo* firstImageOf(const StudyInfo& record)
{
    const SeriesInfo* series = record.getChildCount() > 0 ? record.getSeries(0) : nullptr;
    return series ? series->getFirstImage() : nullptr;
}

} // namespace

void ImageModel::orderSeriesRecords(std::vector<int>& out) const
{
    out.clear();
    struct Entry {
        std::string key, seriesUid, seriesNumber;
        int imageNumber = 0;
        int order1 = 0, order2 = 0, number = 0;
        bool repeat = false;
    };
    std::vector<Entry> entries;
    for (const std::unique_ptr<StudyInfo>& record : seriesList_) {
        Entry e;
        if (record) {
            e.key = record->getValue(StudyInfo::kUidColumn, 0);
            e.order1 = record->getStudyDateValue();
            e.order2 = record->getStudyTimeValue();
            if (const ImageInfo* first = firstImageOf(*record)) {
                e.seriesUid = first->getAttr(ImageAttr::SeriesInstanceUid);
                e.seriesNumber = first->getAttr(ImageAttr::SeriesNumber);
                e.number = util::leadingInt(e.seriesNumber);
                e.imageNumber = util::leadingInt(first->getAttr(ImageAttr::InstanceNumber));
            }
        }
        for (const Entry& earlier : entries)
            if (std::tie(earlier.key, earlier.seriesUid, earlier.seriesNumber, earlier.imageNumber) ==
                std::tie(e.key, e.seriesUid, e.seriesNumber, e.imageNumber))
                e.repeat = true;
        entries.push_back(std::move(e));
    }
    std::vector<bool> listed(entries.size(), false);
    const auto rank = [](const Entry& e) { return std::tie(e.order1, e.order2, e.number, e.imageNumber); };
    for (const Entry& e : entries) {
        if (e.repeat)
            continue;
        int best = -1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].repeat || listed[i])
                continue;
            if (best < 0 || rank(entries[i]) > rank(entries[static_cast<std::size_t>(best)]))
                best = static_cast<int>(i);
        }
        if (best < 0)
            break;
        listed[static_cast<std::size_t>(best)] = true;
        out.push_back(best);
    }
}

void ImageModel::markShownSeriesItems()
{
    for (T_SerMenuItem& item : menuItems_) {
        for (const ImageInfo* image : getImageList()) {
            if (image && image->getAttr(ImageAttr::SeriesInstanceUid) == item.texts[10] &&
                util::leadingInt(image->getAttr(ImageAttr::SeriesNumber)) == item.seriesNumber &&
                image->getSubseriesNo() == item.subSeriesNumber) {
                item.menuFlags |= kMenuChecked;
                break;
            }
        }
    }
}

int ImageModel::buildSeriesMenu(std::vector<SeriesMenuEntry>& menu, const std::vector<int>& ids, int count,
                                bool newColumn)
{
    count = std::min(count, static_cast<int>(ids.size()));
    if (count < 1)
        return 0;
    for (const std::unique_ptr<StudyInfo>& record : seriesList_)
        if (!record || record->getChildCount() == 0)
            return 0;
    const std::vector<ImageInfo*>& list = getImageList();
    const ImageInfo* focus = list.empty() ? nullptr : list[static_cast<std::size_t>(getFocusIndex(true))];
    if (!focus)
        return 0;
    menu.push_back({false, util::getMessage(msg::AllSeries_2233), ids[static_cast<std::size_t>(count - 1)], 0, false});
    menu.push_back({true, {}, 0, 0, false});
    prepareSeriesMenu();
    const auto addAll = [&](StudyInfo& study) {
        for (int i = 0; i < study.getChildCount() && static_cast<int>(menuItems_.size()) < count - 1; ++i)
            if (SeriesInfo* series = study.getSeries(i))
                addSeriesMenuItem(*series, focus);
    };
    std::vector<std::size_t> separatorsAfter;
    if (getGroupCount() < 2) {
        // One group: every series of the focus image's study as the
        // document holds it (the stack's own copy without a document).
        PatientInfo* patient = document_ ? document_->findPatientOfImage(focus) : nullptr;
        StudyInfo* study = patient ? patient->findStudyOfImage(focus) : nullptr;
        if (!study)
            study = focus->getStudy();
        if (study)
            addAll(*study);
    } else {
        std::vector<int> order;
        orderSeriesRecords(order);
        const std::string* previousKey = nullptr;
        for (const int index : order) {
            StudyInfo& record = *seriesList_[static_cast<std::size_t>(index)];
            const std::string& key = record.getValue(StudyInfo::kUidColumn, 0);
            if (previousKey && *previousKey != key && !menuItems_.empty())
                separatorsAfter.push_back(menuItems_.size() - 1);
            previousKey = &key;
            addAll(record);
        }
        markShownSeriesItems();
    }
    for (std::size_t i = 0; i < menuItems_.size(); ++i) {
        menu.push_back({false, getSeriesMenuCaption(i), ids[i], menuItems_[i].menuFlags, newColumn && i == 0});
        if (std::find(separatorsAfter.begin(), separatorsAfter.end(), i) != separatorsAfter.end())
            menu.push_back({true, {}, 0, 0, false});
    }
    return static_cast<int>(menuItems_.size());
}

// Annotation authors -----------------------------------------------------------

std::string ImageModel::annotationKeyOf(const ImageInfo& image)
{
    return image.getAttr(ImageAttr::SopInstanceUid) + "," + image.getAttr(ImageAttr::PositionNo);
}

void ImageModel::setAnnotationUsersOfImage(const ImageInfo& image, std::vector<std::string> users)
{
    annotationUsersByImage_[annotationKeyOf(image)] = std::move(users);
}

void ImageModel::collectAnnotationUsers()
{
    const std::string own = services().getLoginUserName();
    std::vector<std::string> collected;
    for (const ImageInfo* image : getImageList()) {
        if (!image)
            continue;
        const std::string key = annotationKeyOf(*image);
        const auto it = annotationUsersByImage_.find(key);
        const std::vector<std::string> users =
            it != annotationUsersByImage_.end() ? it->second : services().findAnnotationUsers(*this, key);
        for (const std::string& user : users)
            if (user != own && std::find(collected.begin(), collected.end(), user) == collected.end())
                collected.push_back(user);
    }
    const int n = std::min(static_cast<int>(collected.size()), kAnnotationUserCommandCount);
    for (int k = 0; k < n; ++k)
        annotationUserCommands_[kFirstAnnotationUserCommand + k] = collected[static_cast<std::size_t>(k)];
}

void ImageModel::setAnnotationUserFilter(const std::string& name)
{
    annotationUserFilter_ = name;
    ownAnnotationUser_ = name == "ALL" ? std::string() : services().getLoginUserName();
}

void ImageModel::addAnnotationUser(const std::string& name)
{
    for (const auto& [id, user] : annotationUserCommands_)
        if (user == name)
            return;
    for (int k = 0; k < kAnnotationUserCommandCount; ++k)
        if (annotationUserCommands_.try_emplace(kFirstAnnotationUserCommand + k, name).second)
            return;
}

// A list of images as a stack --------------------------------------------------------

bool ImageModel::showImages(const StudyInfo* study, const std::vector<const ImageInfo*>& images)
{
    if (!study || images.empty())
        return false;
    std::unique_ptr<StudyInfo> copy(study->clone(false));
    if (!copy)
        return false;
    SeriesInfo* series = nullptr;
    const ImageInfo* previous = nullptr;
    for (const ImageInfo* image : images) {
        if (!image)
            continue;
        ImageInfo* own = image->clone(false);
        own->setStudy(copy.get());
        if (!series || image->getAttr(ImageAttr::SeriesInstanceUid) != previous->getAttr(ImageAttr::SeriesInstanceUid)) {
            series = new SeriesInfo(copy.get(), own->seriesMarks().seriesKind);
            series->setFromImage(own);
            copy->addChild(series);
        }
        series->addImage(own);
        previous = image;
    }
    if (!series)
        return false;
    setSeries(copy.get(), true, true, false, false, false, true);
    return true;
}

// Curves ---------------------------------------------------------------------------------

void ImageModel::addCurveData(void* context, const ImageInfo* image)
{
    if (CurveDataList* list = getCurveList(false)) {
        list->loadFromImage(image, context);
        return;
    }
    if (std::unique_ptr<CurveDataList> made = createCurveData(context, image))
        curveList_ = std::move(made);
}

std::unique_ptr<CurveDataList> ImageModel::createCurveData(void* context, const ImageInfo* image) const
{
    auto list = std::make_unique<CurveDataList>();
    if (!list->loadFromImage(image, context))
        return nullptr;
    return list;
}

// Loop points -----------------------------------------------------------------------------

void ImageModel::toggleLoopStart(int index)
{
    loopStart_ = loopStart_ == index ? -1 : index;
    notify(event::SortChanged, 0);
}

void ImageModel::toggleLoopEnd(int index)
{
    loopEnd_ = loopEnd_ == index ? -1 : index;
    notify(event::SortChanged, 0);
}
