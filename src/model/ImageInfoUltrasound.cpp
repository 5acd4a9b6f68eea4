// Ultrasound regions of an image record: the calibrated regions read from
// Sequence of Ultrasound Regions or set by a manual calibration, the
// calibration an echo measurement takes where it is drawn, and the pairing
// of the end-diastolic and end-systolic left-ventricle outlines of a series.

#include "model/ImageInfo.h"

#include "annotation/Annotation.h"
#include "annotation/QlvOutline.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/Tags.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kEchoEpsilon = 2.2204460492503131e-16;
constexpr int kServerSource = 1;

// The calibration pair of a measurement kind in a region and the label of
// its log line.
void echoPair(const EchoRegion& r, int kind, double& x, double& y, std::string& label)
{
    x = y = 0;
    switch (kind) {
    case 73:
        x = r.lengthX, y = r.lengthY, label = util::getMessage(msg::DoEchoCalibrationDistance_3013);
        break;
    case 74:
        x = y = r.timeDelta, label = util::getMessage(msg::DoEchoCalibrationTime_3014);
        break;
    case 75:
        x = y = r.speedDelta, label = util::getMessage(msg::DoEchoCalibrationSpeed_3015);
        break;
    case 76:
        x = r.timeDelta, y = r.speedDelta, label = util::getMessage(msg::DoEchoCalibrationAcceleration_3016);
        break;
    case 77:
    case 78:
    case 81:
        // Lengths mean nothing in an M-mode region (spatial format 2).
        if (r.spatialFormat != 2)
            x = r.lengthX, y = r.lengthY;
        label = util::getMessage(kind == 77   ? msg::DoEchoCalibrationEndDiastolic_3017
                                : kind == 78 ? msg::DoEchoCalibrationEndSystolic_3018
                                             : msg::DoEchoCalibrationPerimeterROI_3020);
        break;
    case 79:
        x = r.timeDelta, y = r.speedDelta, label = util::getMessage(msg::DoEchoCalibrationDoppler_3019);
        break;
    case 80:
        x = r.timeDelta, y = r.speedDelta, label = "doEchoCalibration : E/A";
        break;
    default:
        label.clear();
        break;
    }
}

} // namespace

void ImageInfo::readEchoRegions()
{
    if (!dicomFile)
        return;
    const SFElementSQ* sequence = dicomFile->getSequence(tag::SequenceOfUltrasoundRegions);
    if (!sequence)
        return;
    for (int i = 0; i < sequence->getItemCount(); ++i) {
        const SFElementSet* item = sequence->getItem(i);
        if (!item)
            continue;
        const int unitsX = item->getInt(tag::PhysicalUnitsXDirection.group, tag::PhysicalUnitsXDirection.element);
        const int unitsY = item->getInt(tag::PhysicalUnitsYDirection.group, tag::PhysicalUnitsYDirection.element);
        if (unitsX == 0 && unitsY == 0)
            continue;
        const auto finite = [](double v) { return std::isfinite(v) ? std::fabs(v) : 0.0; };
        const double dx = finite(item->getDouble(tag::PhysicalDeltaX));
        const double dy = finite(item->getDouble(tag::PhysicalDeltaY));
        EchoRegion region;
        region.minX = item->getInt(tag::RegionLocationMinX0.group, tag::RegionLocationMinX0.element);
        region.minY = item->getInt(tag::RegionLocationMinY0.group, tag::RegionLocationMinY0.element);
        region.maxX = item->getInt(tag::RegionLocationMaxX1.group, tag::RegionLocationMaxX1.element);
        region.maxY = item->getInt(tag::RegionLocationMaxY1.group, tag::RegionLocationMaxY1.element);
        region.spatialFormat = item->getInt(tag::RegionSpatialFormat.group, tag::RegionSpatialFormat.element);
        if (unitsX == 3)
            region.lengthX = region.lengthY = dx;
        else if (unitsX == 4)
            region.timeDelta = dx;
        else if (unitsX == 7)
            region.speedDelta = dx;
        if (unitsY == 3) {
            region.lengthY = dy;
            if (region.lengthX < kEchoEpsilon)
                region.lengthX = dy;
        } else if (unitsY == 4) {
            region.timeDelta = dy;
        } else if (unitsY == 7) {
            region.speedDelta = dy;
        }
        echoRegions.push_back(region);
    }
    if (study_ && study_->getSourceKind() == kServerSource && !suppressQlvLink && !echoRegions.empty() &&
        annotation) {
        for (int i = 0; i < annotation->getCount(); ++i) {
            AntObject* object = annotation->getAt(i);
            if (object->getTypeName() != "qlv_ed" && object->getTypeName() != "qlv_es")
                continue;
            object->attachImage(this);
            if (auto* outline = dynamic_cast<QlvOutline*>(object))
                linkQlvFreeline(*outline);
        }
    }
}

EchoRegion ImageInfo::addManualEchoRegion(int kind, double a, double b, double c, bool replace)
{
    EchoRegion region;
    if (kind == 1) {
        region.lengthX = region.lengthY = a;
    } else if (kind == 2) {
        region.lengthX = region.lengthY = a;
        region.timeDelta = b;
    } else if (kind == 3) {
        region.timeDelta = b;
        region.speedDelta = c;
    }
    region.spatialFormat = kind;
    const SIZE size = getImageSize(false);
    region.maxX = size.cx;
    region.maxY = size.cy;
    if (replace && !echoRegions.empty())
        echoRegions.front() = region;
    else
        echoRegions.push_back(region);
    return region;
}

int ImageInfo::getEchoRegionFormat(POINT p) const
{
    for (const EchoRegion& region : echoRegions)
        if (region.contains(p.x, p.y))
            return region.spatialFormat;
    return 0;
}

bool ImageInfo::doEchoCalibration(int x, int y, int kind, Logger* logger)
{
    ImageParam* param = getImageParam();
    if (echoRegions.empty() || !param)
        return false;
    double cx = 0, cy = 0;
    bool ok = true;
    for (const EchoRegion& region : echoRegions) {
        if (!region.contains(x, y))
            continue;
        std::string label;
        echoPair(region, kind, cx, cy, label);
        if (logger) {
            char line[512];
            std::snprintf(line, sizeof line, "%s(%f, %f) : Region(%d, %d, %d, %d)", label.c_str(), cx, cy,
                          region.minX, region.minY, region.maxX, region.maxY);
            logger->write(Logger::kDebug, line);
        }
        ok = std::fabs(cx) >= kEchoEpsilon && std::fabs(cy) >= kEchoEpsilon;
        break;
    }
    param->calibratedSpacingX = cx;
    param->calibratedSpacingY = cy;
    return ok;
}

// Left-ventricle outlines ------------------------------------------------------------------

SeriesInfo* ImageInfo::findOwnSeries() const
{
    if (!study_)
        return nullptr;
    const int index = study_->findSeriesIndexByNumberKey(getAttr(ImageAttr::SeriesInstanceUid), getSeriesNumberKey());
    return index >= 0 ? study_->getSeries(index) : nullptr;
}

bool ImageInfo::acceptsAnnotationType(const std::string& typeName) const
{
    if (typeName != "qlv_ed" && typeName != "qlv_es")
        return true;
    const SeriesInfo* series = findOwnSeries();
    if (!series)
        return false;
    if (series->getLVPhaseImage(typeName))
        return false;
    for (int i = 0; i < series->getImageCount(); ++i) {
        const ImageInfo* image = series->getImage(i);
        const Annotation* container = image ? image->annotation.get() : nullptr;
        if (container && container->hasType(typeName))
            return false;
    }
    // This record may not be in the series' list yet.
    return !(annotation && annotation->hasType(typeName));
}

void ImageInfo::linkQlvOutline(QlvOutline& outline, const double* value)
{
    SeriesInfo* series = findOwnSeries();
    if (!series)
        return;
    outline.bindImage(getAttr(ImageAttr::SopInstanceUid), positionNo);
    outline.recompute(*this);
    const std::string partnerName = outline.getPartnerName();
    if (const ImageInfo* partnerRecord = series->getLVPhaseImageRecord(partnerName)) {
        ImageInfo* partnerImage = series->findImage(partnerRecord->getAttr(ImageAttr::SopInstanceUid),
                                                    std::to_string(partnerRecord->positionNo));
        Annotation* container = partnerImage ? partnerImage->annotation.get() : nullptr;
        QlvOutline* partner = nullptr;
        for (int i = 0; container && i < container->getCount() && !partner; ++i)
            if (container->getAt(i)->getTypeName() == partnerName)
                partner = dynamic_cast<QlvOutline*>(container->getAt(i));
        if (partner) {
            partner->setPartnerValue(value ? *value : outline.valueFor(*this));
            partner->recompute(*partnerImage);
            partner->refresh();
            qlvPaired = true;
        }
    }
    series->setLVPhaseImage(outline, outline.getTypeName(), this);
    outline.refresh();
}

void ImageInfo::linkQlvFreeline(QlvOutline& outline)
{
    linkQlvOutline(outline, nullptr);
}

void ImageInfo::linkQlvFree(QlvOutline& outline, POINT, double value)
{
    linkQlvOutline(outline, &value);
}
