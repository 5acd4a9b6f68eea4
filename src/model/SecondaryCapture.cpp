// Secondary-capture objects of pictures the program made itself: built
// module by module from the study and image records, or written straight
// into a data set over an image record's pixel image. Each object gets a
// SOP Instance UID of its own, so a peer holding the source keeps both.

#include "model/ImageDicomConvUtil.h"

#include "annotation/ImageShutter.h"
#include "dicom/ModuleRecords.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/Tags.h"
#include "dicom/UIDCreator.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "util/DateUtil.h"
#include "util/MultibyteCtrl.h"
#include "util/NamedBuffer.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace {

constexpr const char* kCaptureClass = "1.2.840.10008.5.1.4.1.1.7";

std::string captureText(const std::tm& time, const char* format)
{
    char text[32];
    std::strftime(text, sizeof text, format, &time);
    return text;
}

std::string caretSpaces(std::string text)
{
    for (char& c : text)
        if (c == ' ')
            c = '^';
    return text;
}

std::string captureNumbers(const dPoint& p)
{
    return util::formatG(p.x) + "\\" + util::formatG(p.y) + "\\" + util::formatG(p.z);
}

std::tm localNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string newInstanceUid(const std::tm& time)
{
    return UIDCreator::instance().createSOPInstanceUID(time);
}

// The patient's name of the study as the target will hold it: the term
// becomes the target's own form of it, or stays empty when neither a term
// was asked for nor the target converts through the Unicode manager.
std::string captureName(SFDicomFile& target, const StudyInfo& study, std::string term)
{
    const std::string ideographic = caretSpaces(study.getValue(7, 0).empty() ? study.getValue(4, 0) : study.getValue(7, 0));
    const std::string alphabetic = caretSpaces(study.getValue(6, 0));
    const std::string phonetic = caretSpaces(study.getValue(5, 0));
    if (!phonetic.empty())
        target.setSpecificCharset(term);
    if (!term.empty() || target.usesUnicodeCharset()) {
        std::string chosen;
        target.getCharsetName(chosen, term);
        term = chosen;
    }
    std::string name;
    i18n::convertPersonName(name, ideographic, alphabetic, phonetic, true, term);
    return name;
}

std::string plainText(const std::string& text)
{
    std::string out;
    i18n::convertText(out, text, "");
    return out;
}

// The shutter's geometry in the module's texts; false without a shutter.
bool shutterModule(const ImageShutter& shutter, ShutterModuleInfo& info)
{
    const auto key = [&](const char* name) {
        const auto it = shutter.keys().find(name);
        return it == shutter.keys().end() ? std::string() : util::trim(it->second);
    };
    const auto ints = [](const std::string& text) {
        std::string out;
        for (const std::string& part : util::splitString(text, "\\"))
            out += (out.empty() ? "" : "\\") + std::to_string(util::leadingInt(util::trim(part)));
        return out;
    };
    info.shutterShape = util::toUpperText(shutter.getKind());
    info.mask = 1u << 0;
    if (info.shutterShape == "RECTANGULAR") {
        info.leftVerticalEdge = ints(key("LEFT"));
        info.rightVerticalEdge = ints(key("RIGHT"));
        info.upperHorizontalEdge = ints(key("UPPER"));
        info.lowerHorizontalEdge = ints(key("LOWER"));
        info.mask |= 0x1Eu;
    } else if (info.shutterShape == "CIRCULAR") {
        info.centerOfCircularShutter = ints(key("CENTER"));
        info.radiusOfCircularShutter = ints(key("RADIUS"));
        info.mask |= 0x60u;
    } else if (info.shutterShape == "POLYGONAL") {
        info.verticesOfPolygonalShutter = ints(key("VERTICES"));
        info.mask |= 0x80u;
    }
    return true;
}

// One sample of bits bits, all stored, MONOCHROME2.
void putGreyPixels(SFDicomFile& target, int bits, bool isSigned)
{
    target.putUInt16(tag::SamplesPerPixel, "US", 1);
    target.setString(tag::PhotometricInterpretation, "CS", "MONOCHROME2");
    target.remove(tag::PlanarConfiguration);
    target.putUInt16(tag::BitsAllocated, "US", std::uint16_t(bits));
    target.putUInt16(tag::BitsStored, "US", std::uint16_t(bits));
    target.putUInt16(tag::HighBit, "US", std::uint16_t(bits - 1));
    target.putUInt16(tag::PixelRepresentation, "US", isSigned ? 1 : 0);
}

} // namespace

bool sliceThicknessIsStored(const ImageInfo& image)
{
    double stored = 0;
    return util::parseDouble(util::trim(image.getSliceThicknessText()), stored) &&
           stored == image.getSliceThickness(false, false);
}

bool buildSecondaryCapture(ImageInfo& image, const util::NamedBuffer& picture, int width, int height,
                           const dPoint& planePosition, double rowSpacing, double columnSpacing,
                           const std::string& characterSet, int options, SFDicomFile& target)
{
    const StudyInfo* study = image.getStudy();
    if (!study || width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        picture.size() < std::size_t(width) * std::size_t(height) * 3)
        return false;
    const std::tm now = localNow();
    const std::string date = captureText(now, "%Y%m%d"), time = captureText(now, "%H%M%S.0");
    const std::string uid = newInstanceUid(now);
    if (uid.empty())
        return false;
    const auto col = [&](int column) { return study->getValue(column, 0); };
    const auto attr = [&](ImageAttr slot) { return image.getAttr(slot); };

    PatientModuleInfo patient;
    patient.patientName = captureName(target, *study, characterSet);
    patient.patientID = plainText(col(1));
    patient.patientBirthDate = util::stripDateSeparators(col(9));
    patient.patientSex = col(8);
    patient.mask = 0xF;
    target.putPatientModule(patient);

    GeneralStudyModuleInfo generalStudy;
    generalStudy.studyInstanceUID = col(12);
    generalStudy.studyDate = util::stripDateSeparators(col(13));
    generalStudy.studyTime = util::toDicomTime(col(14));
    generalStudy.studyID = col(3);
    generalStudy.accessionNumber = col(2);
    generalStudy.mask = 0x1F;
    target.putGeneralStudyModule(generalStudy);

    GeneralSeriesModuleInfo series;
    series.modality = attr(ImageAttr::Modality);
    series.seriesDescription = plainText(attr(ImageAttr::SeriesDescription));
    series.seriesInstanceUID = attr(ImageAttr::SeriesInstanceUid);
    series.seriesNumber = attr(ImageAttr::SeriesNumber);
    series.seriesDate = date;
    series.seriesTime = time;
    series.bodyPartExamined = attr(ImageAttr::BodyPartExamined);
    series.protocolName = plainText(attr(ImageAttr::ProtocolName));
    series.mask = 0xFF;
    target.putGeneralSeriesModule(series);

    SCEquipmentModuleInfo equipment;
    equipment.conversionType = "WSD";
    equipment.scDeviceManufacturer = "JRV Corporation";
    equipment.scDeviceModelName = "QX Vindra R";
    equipment.scDeviceSoftwareVersions = UIDCreator::instance().getImplementationVersionName();
    equipment.mask = 0xF;
    target.putSCEquipmentModule(equipment);

    GeneralImageModuleInfo general;
    general.instanceNumber = attr(ImageAttr::InstanceNumber);
    general.contentDate = date;
    general.contentTime = time;
    general.imageType = "DERIVED\\SECONDARY";
    general.acquisitionDate = date;
    general.acquisitionTime = time;
    general.mask = 0x7D;  // everything but the patient orientation
    target.putGeneralImageModule(general);

    ImagePixelModuleInfo pixel;
    pixel.samplesPerPixel = 3;
    pixel.photometricInterpretation = "RGB";
    pixel.rows = std::uint16_t(height);
    pixel.columns = std::uint16_t(width);
    pixel.bitsAllocated = 8;
    pixel.bitsStored = 8;
    pixel.highBit = 7;
    pixel.pixelRepresentation = 0;
    pixel.planarConfiguration = 0;
    pixel.pixelData = picture.data();
    pixel.pixelDataLength = std::uint32_t(std::size_t(width) * std::size_t(height) * 3);
    pixel.mask = 0x3FF;
    target.putImagePixelModule(pixel);

    SCImageModuleInfo scImage;
    scImage.dateOfSecondaryCapture = date;
    scImage.timeOfSecondaryCapture = time;
    scImage.mask = 0x3;
    target.putSCImageModule(scImage);

    SOPCommonModuleInfo common;
    common.sopClassUID = kCaptureClass;
    common.sopInstanceUID = uid;
    common.instanceCreationDate = date;
    common.instanceCreationTime = time;
    common.mask = 0x1B;  // not the character set
    target.putSOPCommonModule(common);

    ImagePlaneModuleInfo plane;
    if (image.hasSliceThickness()) {
        plane.sliceThickness = sliceThicknessIsStored(image) ? util::trim(image.getSliceThicknessText())
                                                             : util::formatG(image.getSliceThickness(false, false));
        plane.mask |= 0x1;
    }
    plane.imagePositionPatient = captureNumbers(planePosition);
    plane.mask |= 0x2;
    if (image.hasImageOrientation()) {
        plane.imageOrientationPatient =
            captureNumbers(image.getRowDirection()) + "\\" + captureNumbers(image.getColumnDirection());
        plane.mask |= 0x4;
    }
    const double epsilon = std::numeric_limits<double>::epsilon();
    if (rowSpacing > epsilon && columnSpacing > epsilon) {
        plane.pixelSpacing = util::formatG(rowSpacing) + "\\" + util::formatG(columnSpacing);
        plane.mask |= 0x8;
    }
    target.putImagePlaneModule(plane);

    if ((options & 1) && image.getShutter()) {
        ShutterModuleInfo shutter;
        if (shutterModule(*image.getShutter(), shutter))
            target.putShutterModule(shutter);
    }
    // Type 2 values the modules leave out: present, empty.
    if (!target.find(tag::ReferringPhysicianName))
        target.setString(tag::ReferringPhysicianName, "PN", "");
    if (!target.find(tag::PatientOrientation))
        target.setString(tag::PatientOrientation, "CS", "");
    target.setMediaStorageUIDs(kCaptureClass, uid);
    return true;
}

bool buildSecondaryCaptureFromImage(ImageInfo& image, const util::NamedBuffer& picture,
                                    const std::string& characterSet, int options, SFDicomFile& target)
{
    const SIZE size = image.getImageSize(true);
    return buildSecondaryCapture(image, picture, size.cx, size.cy, image.getImagePosition(false),
                                 image.getPixelSpacingY(true), image.getPixelSpacingX(true), characterSet, options,
                                 target);
}

bool ImageDicomConvUtil::setPatientStudy(SFDicomFile& target, ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    if (!study)
        return false;
    const auto col = [&](int column) { return study->getValue(column, 0); };
    const auto attr = [&](ImageAttr slot) { return image.getAttr(slot); };
    target.setString(tag::PatientID, "LO", plainText(col(1)));
    target.setString(tag::PatientName, "PN", captureName(target, *study, std::string()));
    target.setString(tag::PatientSex, "CS", col(8));
    target.setString(tag::PatientBirthDate, "DA", util::stripDateSeparators(col(9)));
    if (getWritePatientComments())
        target.updateString(0x0010, 0x4000, "LT", plainText(col(10)));
    target.setString(tag::StudyInstanceUID, "UI", col(12));
    target.setString(tag::StudyDate, "DA", util::stripDateSeparators(col(13)));
    target.setString(tag::StudyTime, "TM", util::toDicomTime(col(14)));
    target.setString(0x0008, 0x0090, "PN", "");
    target.setString(tag::StudyID, "SH", col(3));
    target.setString(tag::AccessionNumber, "SH", col(2));
    target.setString(tag::SeriesInstanceUID, "UI", attr(ImageAttr::SeriesInstanceUid));
    target.setString(tag::Modality, "CS", attr(ImageAttr::Modality));
    target.setString(tag::SeriesNumber, "IS", attr(ImageAttr::SeriesNumber));
    target.setString(0x0008, 0x0064, "CS", "WSD");
    target.setString(0x0018, 0x1016, "LO", "JRV");
    // A new object: the source's SOP Instance UID stays the source's.
    const std::string uid = newInstanceUid(localNow());
    if (uid.empty())
        return false;
    target.setString(tag::SOPInstanceUID, "UI", uid);
    target.setString(tag::InstanceNumber, "IS", attr(ImageAttr::InstanceNumber));
    target.setString(tag::PatientOrientation, "CS", "");
    target.remove(0x0020, 0x0030);
    if (image.hasImagePosition())
        target.setString(tag::ImagePositionPatient, "DS", captureNumbers(image.getImagePosition(false)));
    target.remove(0x0020, 0x0035);
    if (image.hasImageOrientation())
        target.setString(tag::ImageOrientationPatient, "DS",
                         captureNumbers(image.getRowDirection()) + "\\" + captureNumbers(image.getColumnDirection()));
    const ImageParam* param = image.getImageParam();
    if (param && param->hasPatientOrientation)
        target.updateString(tag::PatientOrientation, "CS",
                            ImageParam::toPatientOrientation(param->rowDirection, param->columnDirection));
    return true;
}

bool ImageDicomConvUtil::createSecondaryCapture(SFDicomFile& target, ImageInfo& image,
                                                const util::NamedBuffer& picture, int width, int height,
                                                int byteOrder)
{
    const VMkImage* pixels = image.getPixelImage();
    if (!pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        !setPatientStudy(target, image))
        return false;
    target.setString(tag::SOPClassUID, "UI", kCaptureClass);
    const bool eightBit = pixels->getBitsStored() == 8;
    const int samples = eightBit ? pixels->getSamplesPerPixel() : 1;
    const std::size_t needed = std::size_t(width) * std::size_t(height) * std::size_t(samples) * (eightBit ? 1 : 2);
    if (picture.size() < needed)
        return false;
    if (eightBit) {
        if (samples == 3) {
            target.putUInt16(tag::SamplesPerPixel, "US", std::uint16_t(3));
            target.setString(tag::PhotometricInterpretation, "CS", "RGB");
            target.putUInt16(tag::PlanarConfiguration, "US", std::uint16_t(0));
            if (getOptions().use8bitPixelRepresentation)
                target.putUInt16(tag::PixelRepresentation, "US", std::uint16_t(0));
            target.putUInt16(tag::BitsAllocated, "US", std::uint16_t(8));
            target.putUInt16(tag::BitsStored, "US", std::uint16_t(8));
            target.putUInt16(tag::HighBit, "US", std::uint16_t(7));
        } else {
            putGreyPixels(target, 8, false);
        }
        for (std::uint16_t e : {0x1050, 0x1051, 0x1052, 0x1053})
            target.remove(0x0028, e);
    } else {
        putGreyPixels(target, 16, pixels->getIsSigned());
        double windowWidth = 0, centre = 0;
        image.getDefaultWindow(windowWidth, centre);
        target.setString(tag::WindowCenter, "DS", util::formatG(centre));
        target.setString(tag::WindowWidth, "DS", util::formatG(windowWidth));
        target.setString(tag::RescaleIntercept, "DS", util::formatG(-pixels->getValueOffset()));
        target.setString(tag::RescaleSlope, "DS", util::formatG(pixels->getRescaleSlope()));
        if (!target.find(tag::RescaleType))
            target.setString(tag::RescaleType, "LO", "US");
    }
    target.putUInt16(tag::Rows, "US", std::uint16_t(height));
    target.putUInt16(tag::Columns, "US", std::uint16_t(width));
    target.remove(tag::LossyImageCompression);
    target.setString(tag::LossyImageCompression, "CS", "00");
    removeOverlayGroups(target);
    target.remove(tag::NumberOfFrames);
    target.remove(tag::PixelData);
    auto* element = dynamic_cast<SFElementOBOW*>(target.newElementVR(tag::PixelData, eightBit ? "OB" : "OW"));
    if (!element)
        return false;
    element->addFrame(picture.data(), needed, true);
    target.setTransferSyntax(byteOrder, 0);
    target.setMediaStorageUIDs(kCaptureClass, util::trim(target.getString(tag::SOPInstanceUID)));
    return true;
}
