// The DSA subtraction state of a stack: the mode, the two mask records (the
// stack's frames and their paired plane's), the rate and intercept, and the
// ways the mask is chosen: a stored state, the image's own Mask Subtraction
// Sequence, the paging tool and the image-position tool.

#include "model/document/ImageModel.h"

#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/StackDisplaySettings.h"
#include "ui/base/ModelEvents.h"

#include <algorithm>

void ImageModel::setDsa(int mode, const MaskRecord& mask, const MaskRecord& pairMask, int rate, int intercept)
{
    BGImageThreadLocker hold(document_);
    maskMode_ = mode;
    maskRecords_ = {mask, pairMask};
    for (MaskRecord& record : maskRecords_)
        record.scale = 1.0;
    if (mode == 0) {
        dsa_.reset();
    } else {
        if (mode == 1) {
            const int n = static_cast<int>(getImageList().size());
            for (MaskRecord& record : maskRecords_)
                clampFrameIndices(record.frames, n);
            makeAvgMaskFrame();
        }
        if (dsa_) {
            if (rate >= 0)
                dsa_->rate = rate;
            if (intercept >= 0)
                dsa_->intercept = intercept;
        } else {
            dsa_ = std::make_unique<DsaParameter>();
            dsa_->rate = rate >= 0 ? rate : displaySettings().dsaInitRate;
            dsa_->intercept = intercept >= 0 ? intercept : displaySettings().dsaInitIntercept;
            dsa_->inverted = false;
        }
    }
    invalidateImages(nullptr);
    notify(event::WindowChanged, 0);
    notifyLinked(event::LinkedListChanged);
}

void ImageModel::setDsaFromState(const DsaState& state)
{
    MaskRecord record;
    record.operation = state.mode == 1 ? "AVG_SUB" : state.mode == 2 ? "TID" : "";
    record.frames = {state.frame};
    record.shiftX = state.shiftX;
    record.shiftY = state.shiftY;
    setDsa(state.mode, record, record, state.rate, state.intercept);
}

bool ImageModel::applyDsaFromImage(int rate, int intercept)
{
    BGImageThreadLocker hold(document_);
    ImageInfo* focus = getFocusImage();
    const SFDicomFile* file = focus ? focus->getDicomFile() : nullptr;
    if (!file)
        return true;
    MaskRecord mask;
    std::optional<int> tidOffset;
    if (!readMaskSubtraction(mask, *file, &tidOffset))
        return false;
    MaskRecord pairMask;
    std::optional<int> pairTidOffset;
    ImageInfo* paired = focus->getPairedImage();
    const SFDicomFile* pairedFile = paired ? paired->getDicomFile() : nullptr;
    if (pairedFile && !readMaskSubtraction(pairMask, *pairedFile, &pairTidOffset))
        return false;
    if (mask.operation == "AVG_SUB") {
        setDsa(1, mask, pairMask, rate, intercept);
        return true;
    }
    if (mask.operation != "TID")
        return false;
    // The mask of image i is image i - offset. A TID Offset is that offset
    // as it stands; the mask frame form names the focus image's mask frame.
    const int p = focus->getPositionNo();
    const auto toOffset = [p](MaskRecord& record, const std::optional<int>& offset) {
        if (offset)
            record.frames = {*offset};
        else if (!record.frames.empty())
            record.frames.front() = p - record.frames.front();
    };
    toOffset(mask, tidOffset);
    if (pairedFile)
        toOffset(pairMask, pairTidOffset);
    setDsa(2, mask, pairMask, rate, intercept);
    return true;
}

bool ImageModel::setDsaMaskFrame(int position)
{
    std::vector<int>& frames = maskRecords_[0].frames;
    if (frames.size() == 1 && frames.front() == position)
        return false;
    if (maskMode_ == 1 || maskMode_ == 2) {
        if (maskMode_ == 1) {
            const int n = static_cast<int>(getImageList().size());
            position = std::clamp(position, 0, std::max(0, n - 1));
        }
        frames = {position};
        if (!images_.empty() && images_.front() && images_.front()->getPairedImage())
            maskRecords_[1].frames = {position};
        invalidateImages(nullptr);
    }
    notify(event::FocusChanged, 0);
    notifyLinked(event::LinkedListChanged);
    return true;
}

void ImageModel::setDsaShift(const ImageInfo* image, int x, int y)
{
    if (!image)
        return;
    MaskRecord& record = maskRecords_[0];
    const double scale = image->getDisplayScale(0);
    if (scale == record.scale && x == record.shiftX && y == record.shiftY)
        return;
    record.scale = scale;
    record.shiftX = x;
    record.shiftY = y;
    invalidateImages(nullptr);
    notify(event::WindowChanged, 0);
    notifyLinked(event::LinkedListChanged);
}
