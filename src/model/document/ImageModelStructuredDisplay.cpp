// A stack built from one image box of a Basic Structured Display: exactly
// the box's referenced images of one series, in the box's order.
#include "model/document/ImageModel.h"

#include "dicom/document/StructuredDisplayBox.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "util/TextSearch.h"

#include <memory>

bool ImageModel::loadStructuredDisplayBox(const StructuredDisplayBox* box, StudyInfo* study, bool sort)
{
    if (!box || !study)
        return false;
    // A temporary study of the box's images; the stack takes copies.
    std::unique_ptr<StudyInfo> temporary(study->clone(false));
    const SeriesInfo* series = study->getSeries(study->findSeriesIndex(box->seriesUid, {}));
    if (!series)
        return false;
    SeriesInfo* clone = series->clone(temporary.get());
    temporary->addChild(clone);
    for (const std::string& uid : box->sopUids) {
        const ImageInfo* found = nullptr;
        for (const ImageInfo* image : series->getImageList())
            if (image && image->getAttr(ImageAttr::SopInstanceUid) == uid) {
                found = image;
                break;
            }
        if (!found) {
            if (IAppContext* context = util::appContext())
                context->showText("not found reference images", IAppContext::kStyleOk);
            return false;
        }
        ImageInfo* frame = found->createFrameRecord(util::leadingInt(found->getAttr(ImageAttr::PositionNo)));
        frame->setStudy(temporary.get());
        clone->addImage(frame);
    }
    setSeries(temporary.get(), true, true, false, false, false, sort);
    const std::vector<ImageInfo*>& list = getImageList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ImageInfo* image = list[i];
        if (image && image->getAttr(ImageAttr::SopInstanceUid) == box->focusUid && image->getPositionNo() == 0) {
            setFocusIndex(static_cast<int>(i), false);
            notify(event::FocusChanged, 0);
            break;
        }
    }
    return true;
}
