// Writing a stack's annotations back: each image's annotations to the
// application server or to the annotation file beside a local image when
// the stack is cleared, and the stack's share of a grayscale softcopy
// presentation state.

#include "model/document/ImageModel.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/StackServices.h"
#include "server/AnnotationFile.h"
#include "settings/IniFile.h"
#include "settings/profile/ProfileData.h"
#include "util/AppContext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>

namespace {

constexpr int kPatientIdColumn = 0;
constexpr int kServerStudy = 1;
constexpr int kLocalStudy = 2;

const std::string& studyUidOf(const ImageInfo& image)
{
    static const std::string none;
    const StudyInfo* study = image.getStudy();
    return study ? study->getValue(StudyInfo::kUidColumn, 0) : none;
}

bool commonOption(const char* key, bool defaultValue)
{
    IAppContext* context = util::appContext();
    const IniFile* ini = context ? context->getIniFile(0) : nullptr;
    return ini ? ini->getBool("OPTION", key, defaultValue) : defaultValue;
}

// Referenced SOP Class and Instance UIDs and, for a later frame of a
// multi-frame object, its 1-based frame number.
void writeImageReference(SFElementSet& item, const ImageInfo& image)
{
    item.setString(tag::ReferencedSOPClassUID, "UI", image.getAttr(ImageAttr::SopClassUid));
    item.setString(tag::ReferencedSOPInstanceUID, "UI", image.getAttr(ImageAttr::SopInstanceUid));
    const int p = image.getPositionNo();
    if (p > 0)
        item.setInt(tag::ReferencedFrameNumber, "IS", p + 1);
}

SFElementSQ* sequenceOf(SFElementSet& set, DicomTag t)
{
    SFElementSQ* sequence = set.getSequence(t);
    return sequence ? sequence : set.putSequence(t);
}

int roundAway(double v)
{
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

std::string formatG(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

void ImageModel::resetSpineLabels(ImageInfo& image)
{
    const Annotation* container = image.getAnnotation(false);
    if (!container)
        return;
    for (int i = 0; i < container->getCount(); ++i) {
        const AntObject* object = container->getAt(i);
        if (object && object->getTypeName() != "spine2")
            services().reloadSpineLabels(*this, image);
    }
}

bool ImageModel::saveImageAnnotations(ImageInfo* image)
{
    if (!image || image->hasImageError())
        return false;
    StudyInfo* study = image->getStudy();
    const int kind = study ? study->getSourceKind() : 0;
    const ProfileData* profile = image->getProfile();
    const ImageModelSettings& s = settings();
    StackServices& store = services();

    if (kind == kServerStudy) {
        if (!profile)
            return false;
        const bool cratioOnly = profile->putCRatioOnly;
        try {
            bool stored = true;
            if (s.annotationPutMode) {
                if (!s.annotationPutAllowed || !profile->putPresentation) {
                    resetSpineLabels(*image);
                    return false;
                }
                if (!store.putAnnotation(*image, cratioOnly, store.isAnnotationUserManagement()))
                    return false;
            } else {
                if (!profile->putPresentation) {
                    resetSpineLabels(*image);
                    return false;
                }
                stored = store.putPresentation(*image, cratioOnly);
            }
            const std::string studyUid = study->getValue(StudyInfo::kUidColumn, 0);
            const bool changed = store.hasSpineLabelChanges(*this, studyUid);
            const bool spine = store.putSpineLabels(*image, cratioOnly, changed);
            if (spine && changed)
                store.forgetSpineLabelChanges(*this, studyUid);
            if (spine && store.isActionLogOn()) {
                const std::string note = "Type:JRV_ANT/User:" + store.getLoginUserName() +
                                         "/SOP_IUID:" + image->getAttr(ImageAttr::SopInstanceUid) +
                                         "/Position:" + image->getAttr(ImageAttr::PositionNo);
                store.writeActionLog(*study, study->getValue(kPatientIdColumn, 0), "annotationsave", note);
            }
            return stored && spine;
        } catch (const std::exception&) {
            return false;  // a broken request saved nothing for sure
        }
    }

    if (kind == kLocalStudy) {
        const bool allowed = !s.annotationPutMode || (s.annotationPutAllowed && s.localAnnotationAllowed);
        if (allowed && profile && profile->putPresentation)
            return saveAnnotationFile(*image, std::string(), 0);
        resetSpineLabels(*image);
        return false;
    }
    return false;
}

bool ImageModel::addToPresentationState(SFElementSet& gsps, const std::string& studyUid)
{
    ImageInfo* focus = getFocusImage();
    if (!focus)
        return false;
    const bool focusOnly = commonOption("GSPS_SAVE_CURIMAGE", false);

    // The images referenced: those of the study, the first frame of each
    // object (which stands for all its frames), or only the focus image
    // with its own frame.
    std::vector<ImageInfo*> referenced;
    for (ImageInfo* image : getImageList()) {
        if (!image || studyUidOf(*image) != studyUid)
            continue;
        if (focusOnly ? image == focus : image->getPositionNo() == 0)
            referenced.push_back(image);
    }
    // A state must reference the images it applies to; the displayed area,
    // the window and the annotations are those of the focus image, which
    // must be one of them.
    if (referenced.empty() || studyUidOf(*focus) != studyUid)
        return false;
    // Without its size (its pixels not read) the displayed area is unknown.
    const SIZE size = focus->getImageSize(false);
    if (size.cx <= 0 || size.cy <= 0)
        return false;

    SFElementSQ* seriesList = sequenceOf(gsps, tag::ReferencedSeriesSequence);
    for (ImageInfo* image : referenced) {
        const std::string& seriesUid = image->getAttr(ImageAttr::SeriesInstanceUid);
        SFElementSet* series = gsps.findOrAddItem(tag::ReferencedSeriesSequence, tag::SeriesInstanceUID, seriesUid);
        if (!series || !seriesList)
            return false;
        series->setString(tag::SeriesInstanceUID, "UI", seriesUid);
        SFElementSet* reference = series->findOrAddItem(tag::ReferencedImageSequence, tag::ReferencedSOPInstanceUID,
                                                        image->getAttr(ImageAttr::SopInstanceUid));
        if (!reference)
            return false;
        writeImageReference(*reference, *image);
    }

    SFElementSQ* areas = sequenceOf(gsps, tag::DisplayedAreaSelectionSequence);
    SFElementSet* area = areas ? areas->addItem() : nullptr;
    if (!area)
        return false;
    double panX = 0, panY = 0;
    focus->getPanOffset(0, panX, panY);
    const int dx = roundAway(panX), dy = roundAway(panY);
    // DICOM counts the displayed area's pixels from 1.
    const std::int32_t topLeft[2] = {dx + 1, dy + 1};
    const std::int32_t bottomRight[2] = {static_cast<std::int32_t>(size.cx) + dx,
                                         static_cast<std::int32_t>(size.cy) + dy};
    area->putValueVR(tag::DisplayedAreaTopLeftHandCorner, "SL", topLeft, sizeof topLeft);
    area->putValueVR(tag::DisplayedAreaBottomRightHandCorner, "SL", bottomRight, sizeof bottomRight);
    area->setString(tag::PresentationSizeMode, "CS", "SCALE TO FIT");
    area->setString(tag::PresentationPixelAspectRatio, "IS", "1\\1");
    return writeFocusPresentation(gsps, *area, focus);
}

bool ImageModel::writeFocusPresentation(SFElementSet& gsps, SFElementSet& displayedArea, ImageInfo* focus)
{
    if (!focus)
        return false;
    const std::string& uid = focus->getAttr(ImageAttr::SopInstanceUid);

    // 1. The displayed area applies to the focus image.
    if (SFElementSet* reference = displayedArea.findOrAddItem(tag::ReferencedImageSequence,
                                                              tag::ReferencedSOPInstanceUID, uid))
        writeImageReference(*reference, *focus);

    // 2. One VOI item per focus image, whichever stack adds it first.
    SFElementSQ* vois = sequenceOf(gsps, tag::SoftcopyVOILUTSequence);
    bool hasVoi = false;
    for (int i = 0; vois && i < vois->getItemCount() && !hasVoi; ++i) {
        const SFElementSet* item = vois->getItem(i);
        const SFElementSet* first = item ? item->getItem(tag::ReferencedImageSequence, 0) : nullptr;
        hasVoi = first && first->getString(tag::ReferencedSOPInstanceUID) == uid;
    }
    if (vois && !hasVoi) {
        if (SFElementSet* voi = vois->addItem()) {
            if (SFElementSQ* images = voi->putSequence(tag::ReferencedImageSequence))
                if (SFElementSet* reference = images->addItem())
                    writeImageReference(*reference, *focus);
            double width = 0, centre = 0;
            focus->getWindow(width, centre);
            voi->setString(tag::WindowCenter, "DS", formatG(centre));
            voi->setString(tag::WindowWidth, "DS", formatG(width));
        }
    }

    // 3. The graphic layer and the annotations of the focus image.
    const Annotation* container = focus->getAnnotation(false);
    if (!container)
        return true;
    if (!gsps.find(tag::GraphicLayerSequence)) {
        SFElementSQ* layers = gsps.putSequence(tag::GraphicLayerSequence);
        if (SFElementSet* layer = layers ? layers->addItem() : nullptr) {
            layer->setString(tag::GraphicLayer, "CS", "LAYER");
            layer->setString(tag::GraphicLayerOrder, "IS", "1");
            if (commonOption("CONNECTATHON_MENU", true)) {
                layer->putUInt16(tag::GraphicLayerRecommendedDisplayGrayscaleValue, "US", 65535);
            } else {
                const unsigned colour = settings().annotationColour;
                std::uint16_t rgb[3];
                for (int k = 0; k < 3; ++k)
                    rgb[k] = static_cast<std::uint16_t>(((colour >> (8 * k)) & 0xFF) / 255.0 * 65535.0);
                layer->putValueVR(tag::GraphicLayerRecommendedDisplayRGBValue, "US", rgb, sizeof rgb);
            }
        }
    }
    SFElementSQ* annotations = sequenceOf(gsps, tag::GraphicAnnotationSequence);
    for (int i = 0; annotations && i < container->getCount(); ++i) {
        const AntObject* object = container->getAt(i);
        SFElementSet built;
        if (!object || !object->writeGraphicObject(built))
            continue;
        object->writeTextObject(built);
        if (SFElementSQ* images = built.putSequence(tag::ReferencedImageSequence))
            if (SFElementSet* reference = images->addItem())
                writeImageReference(*reference, *focus);
        built.setString(tag::GraphicLayer, "CS", "LAYER");
        if (SFElementSet* item = annotations->addItem())
            item->assign(built, false);
    }
    return true;
}
