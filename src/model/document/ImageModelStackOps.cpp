// Small operations of a stack that the main frame, the tools, the panes and
// the document call: redraw notices, paging of the stereo partner, rotation
// of every image, SUV, colour maps, the compartment result's value,
// numbering of arrows and perfusion ROIs, the time base of synchronisation,
// pane sizes, load errors and the focus by series.

#include "model/document/ImageModel.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/Annotation.h"
#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/CompartmentResult.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "server/ServerDB.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>

void ImageModel::notifyImagesChanged()
{
    notify(event::ImagesChanged, 0);
}

bool ImageModel::pageByComputedStep(int kind, int count, bool withinLoop)
{
    const int step = computePageStep(kind, count, withinLoop, false);
    return step != 0 && pageBy(step);
}

void ImageModel::pageStereoPartner(int step)
{
    ImageModel* partner = pairedModel_.get();
    const ImageInfo* focus = getFocusImage();
    // An empty partner has no index to clamp into.
    if (!partner || !focus || partner->getImageCount() == 0)
        return;
    const int last = partner->getImageCount() - 1;
    const long long wanted = static_cast<long long>(partner->findCorrespondingIndex(this, focus)) + step;
    partner->setFocusIndex(static_cast<int>(std::clamp<long long>(wanted, 0, last)), false);
    captureSyncReference();
    partner->captureSyncReference();
    pairImagesWith(*partner);
    notify(event::FocusChanged, focus_.load());
}

void ImageModel::rotateImagesBy(int degrees, bool fromSync, bool toLinked, ImageInfo* only)
{
    if (only) {
        BGImageThreadLocker hold(document_);
        only->rotateBy(degrees);
        only->markDisplayChanged();
        notify(event::GeometryChanged, 0);
        return;
    }
    if (!fromSync && fusionChild_)
        fusionChild_->rotateImagesBy(degrees, true, false, nullptr);
    if (getImageList().empty())
        return;
    {
        BGImageThreadLocker hold(document_);
        for (ImageInfo* image : getImageList())
            if (image) {
                image->rotateBy(degrees);
                image->markDisplayChanged();
            }
    }
    notify(event::GeometryChanged, 0);
    if (!toLinked)
        return;
    for (ImageModel* other : std::vector<ImageModel*>(linked_)) {
        if (!other || other == this)
            continue;
        if (fromSync)
            other->notify(event::ImagesChanged, 0);
        else
            other->rotateImagesBy(degrees, true, true, nullptr);
    }
}

void ImageModel::setSuvEnabled(bool on)
{
    {
        BGImageThreadLocker hold(document_);
        for (const std::vector<ImageInfo*>* list : {&images_, &reconImages_})
            for (ImageInfo* image : *list)
                if (image)
                    image->setSuvConversion(on);
    }
    notify(event::WindowChanged, 0);
}

void ImageModel::refreshSuvScale()
{
    for (ImageInfo* image : images_)
        if (image && image->isSuvRequested() && image->hasPixelImage()) {
            image->applySuvFactor();
            image->markDisplayChanged();
        }
    notify(event::WindowChanged, 0);
}

void ImageModel::applyColorMapOf(ImageInfo* image)
{
    VMkImage* pixels = image ? image->getPixelImage() : nullptr;
    if (!pixels || pixels->getColorMap() == image->getColorMap())
        return;
    BGImageThreadLocker hold(document_);
    pixels->setColorMap(image->getColorMap());
}

bool ImageModel::setCompartmentResultValue(double value, QXImageDoc* lockOwner)
{
    if (!lockOwner || !compartmentResult_)
        return false;
    compartmentResult_->setParameterValue(value);
    {
        BGImageThreadLocker hold(lockOwner);
        for (ImageInfo* image : getImageList())
            if (image)
                image->releaseImage(false);
        // The loaders take the released images again.
        std::lock_guard<std::recursive_mutex> guard(listLock_);
        rebuildLoadStates();
    }
    notify(event::RecomputePixels, 0);
    return true;
}

void ImageModel::applyTimeBase()
{
    for (ImageModel* model = this; model; model = model->fusionChildOwned_ ? model->fusionChild_ : nullptr) {
        const TimeBase& base = model->timeBase_;
        SyncReference& r = model->syncReference_;
        r.index = base.index;
        r.location = base.location;
        r.x = base.x, r.y = base.y, r.z = base.z;
        r.recognizedZ = base.z;
        r.scanX = base.x, r.scanY = base.y, r.scanZ = base.z;
        if (model->fusionChild_ == this)
            break;
    }
}

bool ImageModel::resetViewportSizes()
{
    bool changed = false;
    for (const std::vector<ImageInfo*>* list : {&images_, &reconImages_})
        for (ImageInfo* image : *list)
            if (image)
                changed |= image->clearInitialWindowSize();
    return changed;
}

void ImageModel::clearLoadErrors()
{
    {
        BGImageThreadLocker hold(document_);
        availability_.store(0);
        setAvailabilityText({});
        offlineRecoveryDone_.store(false);
        for (ImageInfo* image : images_)
            if (image) {
                image->setImageError(false, {});
                clearFailedState(*image);
            }
    }
    notify(event::RedrawVisible, 0);
    notify(event::WindowChanged, 0);
}

bool ImageModel::focusSeries(const SeriesInfo& series)
{
    const std::string& uid = series.getValue(0, 0);
    const std::string& key = series.getValue(1, 0);
    const auto matches = [&](const ImageInfo* image) {
        return image && image->getAttr(ImageAttr::SeriesInstanceUid) == uid && image->getSeriesNumberKey() == key;
    };
    if (matches(getFocusImage()))
        return true;
    for (int i = 0; i < static_cast<int>(images_.size()); ++i)
        if (matches(images_[static_cast<std::size_t>(i)])) {
            setFocusIndex(i, false);
            return true;
        }
    return false;
}

bool ImageModel::fetchThinSliceData()
{
    if (!document_)
        return false;
    bool fetched = false;
    for (const std::unique_ptr<StudyInfo>& record : seriesList_) {
        PatientInfo* patient = record ? document_->findPatientOfStudy(record.get()) : nullptr;
        StudyInfo* study = patient ? patient->findStudyByUID(record->getValue(12, 0)) : nullptr;
        if (!study || study->getSourceKind() != StudyInfo::kSourceServer || !study->isThinSlice() ||
            study->isSeriesLoaded())
            continue;
        const std::string& patientId = patient->getValue(PatientInfo::kPatientId, 0);
        services().writeActionLog(*study, patientId, "view", patientId);
        // The read marks the study as read with its thin slices, so that a
        // second fetch reads nothing. A failed read (told by the server
        // layer) fetched nothing.
        fetched |= ServerDB::selectSeriesImages(dictionary(), study, true, false, {}, {});
    }
    return fetched;
}
