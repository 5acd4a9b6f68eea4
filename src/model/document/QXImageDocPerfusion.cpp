// The document's services of the multi-phase perfusion analysis: the ROI
// kinds a phase stack still lacks, the copy of ROIs to the other phases,
// the comparison stacks that mirror a stack's loaded images, and the
// removal of a spherical VOI from every shown image.
#include "model/document/QXImageDoc.h"

#include "analysis/PerfusionAnalysisROIClip.h"
#include "analysis/PerfusionAnalysisROIManager.h"
#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/Annotation.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "ui/base/ModelEvents.h"
#include "util/TextSearch.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

// The series of the image in its study, by Series Instance UID and series
// number key.
SeriesInfo* seriesOfImage(const ImageInfo* image)
{
    StudyInfo* study = image ? image->getStudy() : nullptr;
    if (!study)
        return nullptr;
    return study->getSeries(
        study->findSeriesIndexByNumberKey(image->getAttr(ImageAttr::SeriesInstanceUid), image->getSeriesNumberKey()));
}

// The acquisition time (hhmmss.frac) of a stack's focus image; stacks
// without one sort last.
double acquisitionTimeOf(const ImageModel* model)
{
    const ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (!focus)
        return 1e9;
    const std::string& text = focus->getAttr(ImageAttr::AcquisitionTime);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() ? value : 1e9;
}

} // namespace

const std::vector<int>& QXImageDoc::perfusionRoiKindsOfMode(int mode)
{
    static const std::vector<int> kinds[] = {
        {}, {6, 8}, {1, 4, 2, 3, 5, 6, 8}, {6, 7, 8, 9}, {1, 4, 2, 3, 5, 6, 7, 8, 9}, {6, 7, 8, 9, 10},
    };
    return mode >= 1 && mode <= 5 ? kinds[mode] : kinds[0];
}

void QXImageDoc::sortByAcquisitionTime(std::vector<ImageModel*>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const ImageModel* a, const ImageModel* b) {
        return acquisitionTimeOf(a) < acquisitionTimeOf(b);
    });
}

bool QXImageDoc::findMissingPerfusionRois(std::vector<int>& out, ImageModel* model, bool keepOrder)
{
    out.clear();
    std::vector<ImageModel*> targets;
    collectTargets(targets, nullptr, false);
    if (keepOrder ? targets.empty() : targets.size() < 3)
        return false;
    if (!keepOrder)
        sortByAcquisitionTime(targets);
    const auto at = std::find(targets.begin(), targets.end(), model);
    const int mode = perfusionValues[0];
    if (at == targets.end() || mode == 0)
        return false;
    ImageInfo* focus = model->getFocusImage();
    SeriesInfo* series = seriesOfImage(focus);
    PerfusionAnalysisROIManager* manager = series ? series->getPerfusionROIManager(false) : nullptr;
    if (!manager)
        return false;
    // Only the second phase in order looks for the kinds of the full modes.
    int effective = mode;
    if (at - targets.begin() != 1)
        effective = mode == 2 ? 1 : mode == 4 ? 3 : mode;
    for (int kind : perfusionRoiKindsOfMode(effective))
        if (!manager->hasRoiOfKind(kind))
            out.push_back(kind);
    if (out.empty())
        return true;
    missingPerfusionRois[model] = out;
    return keepOrder;
}

void QXImageDoc::autoCopyPerfusionRois(const PerfusionAnalysisROIClip& clip, bool overwrite)
{
    ImageModel* active = getActiveModel();
    ImageInfo* source = active ? active->getFocusImage() : nullptr;
    if (!source)
        return;
    std::vector<ImageModel*> targets;
    collectTargets(targets, nullptr, false);
    const PerfusionAnalysisROItation* rois = source->getPerfusionROI(false);
    if (rois && !(targets.size() == 1 && targets.front() == active)) {
        for (ImageModel* target : targets) {
            ImageInfo* image = target && target != active ? target->getFocusImage() : nullptr;
            SeriesInfo* series = seriesOfImage(image);
            if (!series)
                continue;
            PerfusionAnalysisROIManager* manager = series->getPerfusionROIManager(true);
            PerfusionAnalysisROItation* into = image->getPerfusionROI(true);
            // Each kind once per target, even when the source has several.
            std::set<int> pasted;
            for (const PerfusionAnalysisROItation::Circle& roi : rois->circles()) {
                if (pasted.count(roi.kind) || (!overwrite && manager->hasRoiOfKind(roi.kind)))
                    continue;
                pasted.insert(roi.kind);
                if (into->pasteFrom(clip, roi.kind) > 0)
                    manager->noteRoiKind(roi.kind);
            }
        }
    }
    notify(event::PerfusionRoisChanged, 0);
}

bool QXImageDoc::addComparisonModel(ImageModel* model, const std::function<void(ImageModel*)>& loadAllShown)
{
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    SeriesInfo* series = seriesOfImage(focus);
    if (!loadAllShown || !series)
        return false;
    for (const ImageModel* mirror : comparisonModels) {
        const ImageInfo* shown = mirror ? mirror->getFocusImage() : nullptr;
        if (!shown || shown->compareOrder(*focus) == 0)
            return false;
    }
    loadAllShown(model);
    auto mirror = std::make_unique<ImageModel>(this, 0, 0);
    mirror->setSeries(series, true);
    const std::vector<ImageInfo*>& mine = mirror->getImageList();
    const std::vector<ImageInfo*>& theirs = model->getImageList();
    if (mine.empty() || mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (mine[i] && theirs[i])
            mine[i]->copyPixelsFrom(*theirs[i], false, false);
    comparisonModels.push_back(mirror.release());
    return true;
}

bool QXImageDoc::deleteVoiSpheres(const std::string& seriesUid, const std::string& sopUid,
                                  const std::string& position, const std::string& voiId)
{
    const bool anyPosition = position.empty();
    const int positionNo = anyPosition ? 0 : util::leadingInt(position);
    bool deleted = false;
    for (ImageModel* model : models) {
        if (!model)
            continue;
        for (ImageInfo* image : model->getImageList()) {
            if (!image || (!seriesUid.empty() && image->getAttr(ImageAttr::SeriesInstanceUid) != seriesUid) ||
                (!sopUid.empty() && image->getAttr(ImageAttr::SopInstanceUid) != sopUid) ||
                (!anyPosition && image->getPositionNo() != positionNo))
                continue;
            if (Annotation* annotation = image->getAnnotation(false))
                deleted |= annotation->removeVoiByGuid(image, voiId);
        }
    }
    return deleted;
}
