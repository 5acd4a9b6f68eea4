// An image record's DICOM export: a copy of the record at magnify 1
// without pan, loaded in image mode 2 (a multi-frame record as a copy in a
// stand-alone study of its own), its first shutter object as the display
// shutter, converted by the DICOM conversion utility with the record's
// Patient Comments switch; and the frames an expanding export hands back
// to the record's series.

#include "model/ImageInfo.h"

#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "annotation/ImageShutter.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageDataService.h"
#include "model/ImageDicomConvUtil.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/TextSearch.h"

#include <exception>
#include <memory>

namespace {

// Loads the copy's data in image mode 2 (1 for a retry): through the
// image-data service, else from the record's own object. Throws what the
// loader throws.
bool loadExportCopy(ImageDataService* service, ImageInfo& copy, int mode)
{
    copy.setImageMode(mode);
    if (service)
        service->requestImageData(nullptr, copy, mode);
    if (!copy.getPixelImage() && copy.getDicomFile())
        copy.createPixelImage(nullptr, nullptr, 0);
    return copy.getPixelImage() != nullptr || copy.getDicomFile() != nullptr;
}

// The first shutter object of the copy's shutter container as its display
// shutter.
void takeShutterObject(ImageInfo& copy)
{
    Annotation* container = copy.getShutterAnnotation(false);
    if (!container)
        return;
    for (int i = 0; i < container->getCount(); ++i) {
        const AntObject* object = container->getAt(i);
        if (!object || !object->isShutter())
            continue;
        const std::string& type = object->getTypeName();
        const char* kind = type.rfind("rect", 0) == 0     ? "RECTANGULAR"
                           : type.rfind("circle", 0) == 0 ? "CIRCULAR"
                                                          : "POLYGONAL";
        auto shutter = std::make_unique<ImageShutter>(kind);
        for (const auto& [key, value] : object->keys()) {
            const std::string name = util::toUpperText(key);
            if (name == "LEFT" || name == "RIGHT" || name == "UPPER" || name == "LOWER" || name == "CENTER" ||
                name == "RADIUS" || name == "VERTICES")
                shutter->setKey(name, value);
        }
        copy.setShutter(std::move(shutter));
        return;
    }
}

// Sets the calling thread's Patient Comments switch for the scope and
// switches it on again afterwards.
struct PatientCommentsScope {
    explicit PatientCommentsScope(bool on) { ImageDicomConvUtil::setWritePatientComments(on); }
    ~PatientCommentsScope() { ImageDicomConvUtil::setWritePatientComments(true); }
    PatientCommentsScope(const PatientCommentsScope&) = delete;
    PatientCommentsScope& operator=(const PatientCommentsScope&) = delete;
};

} // namespace

bool ImageInfo::exportDicom(ImageDataService* service, SFDicomFile& output, int transferOption, int secondOption,
                            bool retry, bool keepSeriesNumber, int outputOption, bool expandFrames,
                            std::string& errorText)
{
    if (!service)
        service = ImageDataService::instance();
    const bool multiFrame = getFrameCount() > 1;
    if (!multiFrame)
        keepSeriesNumber = expandFrames = false;
    const auto convert = [&](ImageInfo& copy) {
        copy.setZoom(0, 1.0, true);
        takeShutterObject(copy);
        PatientCommentsScope comments(exportState_.writesPatientComments);
        const bool saved = ImageDicomConvUtil::save(util::appLogger(), output, transferOption, copy, secondOption != 0,
                                                    false, nullptr, expandFrames, (outputOption & 1) != 0,
                                                    std::string(), 0);
        if (!saved && errorText.empty())
            errorText = "The image could not be converted for export.";
        return saved;
    };
    // A failed load: the exception's text, and for a server study with the
    // retry flag one more load in image mode 1.
    const auto load = [&](ImageInfo& copy) {
        try {
            if (loadExportCopy(service, copy, 2))
                return true;
            errorText = "The image data could not be loaded.";
            return false;
        } catch (const std::exception& e) {
            errorText = e.what();
        }
        if (!retry || !study_ || study_->getSourceKind() != StudyInfo::kSourceServer)
            return false;
        try {
            exportState_.needsFrameRetrieval = true;
            return loadExportCopy(service, copy, 1);
        } catch (const std::exception& e) {
            errorText = e.what();
            return false;
        }
    };

    if (!multiFrame) {
        std::unique_ptr<ImageInfo> copy(cloneWithState(true));
        copy->setZoom(0, 1.0, true);
        copy->releaseImage(false);
        return load(*copy) && convert(*copy);
    }

    // A stand-alone study holding a series of the record's frames.
    std::unique_ptr<StudyInfo> study(study_ ? study_->clone(false) : new StudyInfo(StudyInfo::kSourceMedia));
    auto* series = new SeriesInfo(study.get(), false);
    series->setValueString(0, getAttr(ImageAttr::SeriesInstanceUid));
    series->setValueString(1, keepSeriesNumber ? getAttr(ImageAttr::SeriesNumber) : getSeriesNumberKey());
    study->addChild(series);
    ImageInfo* copy = new ImageInfo(study.get(), viaParentServer, noProfileLut);
    copy->copyFrom(*this, false);
    copy->setStudy(study.get());
    copy->releaseImage(false);
    copy->exportState_.keepsSeriesNumber = keepSeriesNumber;
    series->addImage(copy);
    for (int i = 0; i < getFrameCount(); ++i)
        if (i != copy->getPositionNo())
            series->addImage(copy->createFrameRecord(i));
    if (!load(*copy) || !convert(*copy))
        return false;
    if (expandFrames) {
        ImageInfoList frames(false);
        for (int i = 0; i < series->getImageCount(); ++i)
            if (ImageInfo* frame = series->getImage(i); frame && frame != copy && frame->getAttr(ImageAttr::SopInstanceUid) == copy->getAttr(ImageAttr::SopInstanceUid))
                frames.add(frame);
        addFramesToSeries(frames);
    }
    return true;
}

bool ImageInfo::addFramesToSeries(const ImageInfoList& records)
{
    SeriesInfo* series = findOwnSeries();
    if (!series || series->getImageCount() == 0)
        return false;
    for (const ImageInfo* record : records) {
        if (!record)
            continue;
        auto* copy = new ImageInfo(study_, viaParentServer, noProfileLut);
        copy->copyFrom(*record, false);
        copy->setStudy(study_);
        series->addImage(copy);
    }
    return true;
}
