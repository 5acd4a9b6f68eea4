// The pane's jumps to the images of the perfusion-analysis ROIs: the image
// that holds a numbered ROI, or, when it is not placed yet, the image where
// it is expected from another ROI and the configured distances between the
// left ventricle and the targets.
#include "view/pane/QXImageWnd.h"

#include "analysis/PerfusionAnalysisROIManager.h"
#include "analysis/PerfusionAnalysisROItation.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "view/pane/PaneSettings.h"

namespace {

constexpr int kLvRoi = 1;
constexpr int kLastRoi = 11;

// The series of the stack's focus image in its study, with its ROI manager;
// null when any of them is missing.
SeriesInfo* roiSeriesOf(const ImageModel* stack, PerfusionAnalysisROIManager** manager)
{
    const ImageInfo* focus = stack ? stack->getFocusImage() : nullptr;
    StudyInfo* study = focus ? focus->getStudy() : nullptr;
    if (!study)
        return nullptr;
    SeriesInfo* series = study->getSeries(
        study->findSeriesIndexByNumberKey(focus->getAttr(ImageAttr::SeriesInstanceUid), focus->getSeriesNumberKey()));
    PerfusionAnalysisROIManager* found = series ? series->getPerfusionROIManager(false) : nullptr;
    if (!found)
        return nullptr;
    *manager = found;
    return series;
}

// The patient-space centre of the image moved by the distance, each
// component scaled by the matching component of the image's normal.
dPoint estimatePosition(const ImageInfo& image, const PaneSettings::Distance& d)
{
    const dPoint origin = image.getImagePosition(false);
    const dPoint row = image.getRowDirection();
    const dPoint column = image.getColumnDirection();
    const dPoint normal = image.getNormalDirection();
    const double across = (image.getWidth() / 2) * image.getPixelSpacingX(true);
    const double down = (image.getHeight() / 2) * image.getPixelSpacingY(true);
    return dPoint(origin.x + across * row.x + down * column.x + normal.x * d.x,
                  origin.y + across * row.y + down * column.y + normal.y * d.y,
                  origin.z + across * row.z + down * column.z + normal.z * d.z);
}

int nearestImage(const ImageModel* stack, const ImageInfo& from, const PaneSettings::Distance& d)
{
    const dPoint p = estimatePosition(from, d);
    const int index = stack->findImageAtPosition(p.x, p.y, p.z, true);
    return index >= 0 && index < stack->getImageCount() ? index : -1;
}

const PaneSettings::Distance& lvDistanceOf(int roi)
{
    static const PaneSettings::Distance none{0, 0, 0};
    return roi >= 2 && roi <= kLastRoi ? QXImageWnd::settings().lvToTarget[roi - 2] : none;
}

} // namespace

int QXImageWnd::roiOfEvent(int event)
{
    if (event == 191 || event == 202)
        return kLvRoi;
    if (event >= 192 && event <= 201)
        return event - 190;
    if (event >= 203 && event <= 212)
        return event - 201;
    return 0;
}

int QXImageWnd::targetOfEvent(int event)
{
    if (event >= 181 && event <= 190)
        return event - 179;
    if (event >= 203 && event <= 212)
        return event - 201;
    return 0;
}

ImageInfo* QXImageWnd::findImageWithROI(const ImageModel* stack, int roi)
{
    PerfusionAnalysisROIManager* manager = nullptr;
    SeriesInfo* series = roiSeriesOf(stack, &manager);
    const int object = series ? manager->getRoiObject(roi) : 0;
    if (object == 0)
        return nullptr;
    ImageInfo* found = nullptr;
    for (ImageInfo* image : series->getImageList()) {
        const PerfusionAnalysisROItation* record = image ? image->getPerfusionROI(false) : nullptr;
        if (record && record->holdsRoiObject(object))
            found = image;
    }
    return found;
}

int QXImageWnd::indexInSeries(const ImageModel* stack, const ImageInfo* image, int roi)
{
    if (!stack || stack->getImageList().empty())
        return -1;
    PerfusionAnalysisROIManager* manager = nullptr;
    SeriesInfo* series = roiSeriesOf(stack, &manager);
    if (!series || series->getImageList().empty())
        return -1;
    if (!image)
        image = findImageWithROI(stack, roi);
    // The stack may show several series in its own order: the index is the
    // image's place in the stack, not in its series.
    return image ? stack->indexOfImage(image) : -1;
}

int QXImageWnd::indexOfROIImage(const ImageModel* stack, int event)
{
    const int roi = roiOfEvent(event);
    return roi == 0 ? -1 : indexInSeries(stack, nullptr, roi);
}

int QXImageWnd::estimateLVIndex(const ImageModel* stack)
{
    if (!stack)
        return -1;
    for (int roi = 2; roi <= kLastRoi; ++roi)
        if (const ImageInfo* image = findImageWithROI(stack, roi))
            return nearestImage(stack, *image, lvDistanceOf(roi));
    return -1;
}

int QXImageWnd::estimateTargetIndex(const ImageModel* stack, int event)
{
    if (!stack || event == 180)
        return -1;
    const ImageInfo* lv = findImageWithROI(stack, kLvRoi);
    if (!lv)
        return -1;
    const int target = targetOfEvent(event);
    const PaneSettings::Distance& to = lvDistanceOf(target);
    const PaneSettings::Distance back{-to.x, -to.y, -to.z};
    if (!settings().perfusionJumpEstimate)
        return -1;
    if (settings().perfusionJumpUseOrganRoi && target >= 6 && target <= kLastRoi) {
        for (int other = 6; other <= kLastRoi; ++other)
            if (other != target)
                if (const ImageInfo* image = findImageWithROI(stack, other))
                    return indexInSeries(stack, image, other);
    }
    return nearestImage(stack, *lv, back);
}

void QXImageWnd::onJumpEvent(std::int32_t message)
{
    if (!document || !model || document->getActiveModel() != model)
        return;
    int index = -1;
    int messageId = 0;
    if (message == 180) {
        index = estimateLVIndex(model);
    } else if (message <= 190) {
        index = estimateTargetIndex(model, message);
    } else if (message <= 201) {
        index = indexOfROIImage(model, message);
    } else if (message == 202) {
        index = indexOfROIImage(model, message);
        if (index < 0)
            index = estimateLVIndex(model);
        messageId = msg::PutAROI_2047;
    } else {
        index = indexOfROIImage(model, message);
        if (index < 0)
            index = estimateTargetIndex(model, message);
        messageId = msg::PutTheROIOfLA_2048;
    }
    if (index >= 0) {
        model->setFocusIndex(index, true);
        return;
    }
    if (messageId != 0)
        if (IAppContext* context = util::appContext())
            context->showMessage(messageId, {});
}
