// Attribute slots, parameter records and the small queries of an image
// record.

#include "model/ImageInfo.h"

#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "image/VMkImage.h"
#include "model/ImageDataService.h"
#include "model/ImageInfoModels.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/MovieSettings.h"
#include "util/DateUtil.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <cmath>

void ImageInfo::setAttr(int slot, const char* text)
{
    if (slot < 0 || slot >= kImageAttrCount)
        return;
    if ((slot == static_cast<int>(ImageAttr::SliceLocation) || slot == static_cast<int>(ImageAttr::SliceThickness)) &&
        geometryOverride)
        return;
    std::string& stored = attrs[static_cast<std::size_t>(slot)];
    stored.clear();
    if (text && *text)
        stored = util::trimRight(text);
    if (!primaryParam)
        primaryParam = std::make_unique<ImageParam>();
    primaryParam->setByAttribute(slot, text);
    if (slot == static_cast<int>(ImageAttr::PositionNo) && text && *text)
        positionNo = util::leadingInt(text);
}

void ImageInfo::inheritSeriesAttrs(const SeriesInfo& series, bool withIdentity)
{
    const auto take = [&](ImageAttr slot, const std::string& value) {
        const std::string trimmed = util::trimRight(value);
        attrs[static_cast<std::size_t>(slot)] = trimmed;
        if (!primaryParam)
            primaryParam = std::make_unique<ImageParam>();
        primaryParam->setByAttribute(static_cast<int>(slot), trimmed.c_str());
    };
    const auto column = [&](int c) -> const std::string& { return series.getValue(c, 0); };
    if (withIdentity) {
        take(ImageAttr::SeriesNumber, column(1));
        take(ImageAttr::SeriesInstanceUid, column(0));
    }
    take(ImageAttr::BodyPartExamined, column(2));
    take(ImageAttr::Modality, column(3));
    take(ImageAttr::ProtocolName, column(4));
    take(ImageAttr::SeriesDescription, column(8));
    take(ImageAttr::SeriesRecordDescription, column(8));
    take(ImageAttr::SeriesDate, column(9));
    take(ImageAttr::SeriesTime, column(10));
    take(ImageAttr::SeriesTimeText, util::formatTime(column(10), true));
}

std::string ImageInfo::getSubseriesUid() const
{
    return subseriesUid.empty() ? getAttr(ImageAttr::SeriesInstanceUid) : subseriesUid;
}

std::string ImageInfo::getFileBaseName(bool withPosition) const
{
    if (!withPosition)
        return fileBaseName;
    const std::string& position = getAttr(ImageAttr::PositionNo);
    return fileBaseName + "." + (position.empty() ? std::string("0") : position);
}

bool ImageInfo::setClassificationText(const std::string& text)
{
    if (text.empty())
        return false;
    classificationText = text;
    return true;
}

int ImageInfo::getMovieFrameCount() const
{
    const std::string& text = getAttr(ImageAttr::OtherPatientIds);
    if (text.empty() || !util::isMovieImage(this))
        return 1;
    std::int32_t value = 0;
    if (!util::parseInt32(text, value))
        return 1;
    return value < 1 ? 1 : value;
}

int ImageInfo::compareInstanceUID(const ImageInfo& other) const
{
    const int c = getAttr(ImageAttr::SopInstanceUid).compare(other.getAttr(ImageAttr::SopInstanceUid));
    return (c > 0) - (c < 0);
}

std::string ImageInfo::getToothText(int mask) const
{
    if (mask < 0 || mask > 3)
        return {};
    static const char names[] = "12345678ABCDE";
    const std::uint16_t bits = toothMask[static_cast<std::size_t>(mask)];
    std::string out;
    for (int i = 0; i < 13; ++i) {
        const int bit = (mask == 1 || mask == 3) ? 12 - i : i;
        if (bits & (1u << bit))
            out += names[bit];
    }
    return out;
}

bool ImageInfo::getMeasureFusionImageContext(MeasureFusionImageContext* context, int index) const
{
    if (!imageModel)
        return false;
    auto* self = const_cast<ImageInfo*>(this);
    return index >= 0 ? imageModel->getMeasureFusionImageContext(self, context, index)
                      : imageModel->fillFusionMeasureContext(self, context);
}

const ListRecordView* ImageInfo::study() const
{
    // The study record answers as a list record once it implements the view.
    return dynamic_cast<const ListRecordView*>(static_cast<const TreeItem*>(study_));
}

bool ImageInfo::loadDicomFile(CTagDic* dictionary)
{
    if (dicomFile)
        return true;
    ImageDataService* service = ImageDataService::instance();
    return service && service->getDicomFile(dictionary, *this) && dicomFile;
}

// Parameters -------------------------------------------------------------------------

ImageParam* ImageInfo::getImageParam() const
{
    if (imageMode == 2 && alternateParam)
        return alternateParam.get();
    return primaryParam.get();
}

ImageParam* ImageInfo::getOrCreateAlternateParam()
{
    if (!alternateParam)
        alternateParam = std::make_unique<ImageParam>();
    return alternateParam.get();
}

int ImageInfo::getCompressionKind() const
{
    return primaryParam ? primaryParam->compressionKind : -1;
}

double ImageInfo::getFrameTimeOffset() const
{
    const ImageParam* param = getImageParam();
    return param ? param->frameTimeOffset : 0;
}

double ImageInfo::getFrameDuration() const
{
    if (alternateParam && util::isMovieImage(this))
        return alternateParam->frameDuration;
    const ImageParam* param = getImageParam();
    return param ? param->frameDuration : 0;
}

void ImageInfo::getDefaultWindowInt(int& width, int& centre) const
{
    const ImageParam* param = getImageParam();
    if (!param) {
        width = 3;
        centre = 0;
        return;
    }
    width = util::roundToInt(param->defaultWindowWidth);
    centre = util::roundToInt(param->defaultWindowCenter);
}

bool ImageInfo::getValueLimits(double& minimum, double& maximum) const
{
    if (suvActive) {
        minimum = 0;
        maximum = 30;
        return true;
    }
    if (dicomFile && dicomFile->find(tag::LargestImagePixelValue) && dicomFile->find(tag::SmallestImagePixelValue)) {
        const int largest = dicomFile->getInt(tag::LargestImagePixelValue);
        const int smallest = dicomFile->getInt(tag::SmallestImagePixelValue);
        if (largest > smallest) {
            minimum = smallest;
            maximum = largest;
            return true;
        }
    }
    if (!pixelImage)
        return false;
    const int bits = pixelImage->getBitsStored();
    const double s = pixelImage->getRescaleSlope() * pixelImage->getValueFactor();
    const double o = pixelImage->getValueOffset();
    if (pixelImage->getIsSigned()) {
        const double top = std::ldexp(1.0, bits - 1) - 1;
        minimum = -top * s - o;
        maximum = top * s - o;
    } else {
        minimum = -o;
        maximum = (std::ldexp(1.0, bits) - 1) * s - o;
    }
    return true;
}
