// An image record as a DICOM object for saving and sending: a copy of its
// own object with the program's patient, study, series and image values,
// the pixels kept in their stored form or re-encoded uncompressed, the icon
// kept consistent with that, optionally as a secondary capture, and the
// display shutter.

#include "model/ImageDicomConvUtil.h"

#include "annotation/ImageShutter.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "dicom/UIDCreator.h"
#include "image/VMkImage.h"
#include "image/codec/PixelFormat.h"
#include "image/PixelInput.h"
#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFile.h"
#include "settings/profile/MammoImageClasses.h"
#include "util/DateUtil.h"
#include "util/Logger.h"
#include "util/MultibyteCtrl.h"
#include "util/NamedBuffer.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ctime>
#include <mutex>

namespace {

constexpr const char* kSecondaryCaptureClass = "1.2.840.10008.5.1.4.1.1.7";
constexpr const char* kWhere = "ImageDicomConvUtil::save";

std::mutex optionsLock;
DicomOutOptions outOptions;
thread_local bool writePatientComments = true;

std::string formatPoint(const dPoint& p)
{
    return util::formatG(p.x) + "\\" + util::formatG(p.y) + "\\" + util::formatG(p.z);
}

std::string spacesToCarets(std::string text)
{
    for (char& c : text)
        if (c == ' ')
            c = '^';
    return text;
}

void log(Logger* logger, int level, int position, const std::string& text)
{
    if (!logger)
        return;
    char head[96];
    std::snprintf(head, sizeof head, "%s(%d) ", kWhere, position);
    logger->write(level, head + text);
}

// The texts of one conversion: the chosen term, a conversion into it, and a
// note when a text needed UTF-8.
struct Converter {
    std::string term;
    bool usedUtf8 = false;

    std::string text(const std::string& value)
    {
        std::string out;
        i18n::convertText(out, value, term.c_str(), &usedUtf8);
        return out;
    }
    std::string plain(const std::string& value)
    {
        std::string out;
        i18n::convertText(out, value, "", &usedUtf8);
        return out;
    }
};

const char* byteOrderName(int byteOrder)
{
    switch (byteOrder) {
    case 0: return "IMPLICIT";
    case 1: return "EXPLICIT LITTLE";
    case 2: return "EXPLICIT BIG";
    default: return "Other";
    }
}

const char* encodingName(int kind)
{
    switch (kind) {
    case -1: return "Type NONE";
    case 1: return "JPEG8";
    case 2: return "JPEG12";
    case 3: return "JPEG LossLess";
    case 4: return "JPEG Enhance";
    case 5: return "JPEG LS";
    case 6: return "JPEG 2000";
    case 7: return "MPEG2";
    case 8: return "RLE LossLess";
    default: return "Other";
    }
}

// The photometric kinds an icon may have.
int iconPhotometricKind(const std::string& term)
{
    static const std::pair<const char*, int> kinds[] = {
        {"MONOCHROME1", 1}, {"MONOCHROME2", 1}, {"RGB", 2},          {"HSV", 3},
        {"ARGB", 4},        {"CMYK", 5},        {"YBR_FULL", 6},     {"YBR_FULL_422", 7},
        {"YBR_PARTIAL_422", 8}, {"YBR_RCP", 9}, {"YBR_ICT", 10},     {"YBR_RCT", 11},
        {"PALETTE COLOR", 2},
    };
    for (const auto& [name, kind] : kinds)
        if (term == name)
            return kind;
    return 0;
}

// Keeps, replaces (by raw pixels) or removes the Icon Image Sequence of a
// re-encoded object; icon problems never fail the save.
void fixIconSequence(Logger* logger, SFDicomFile& target, const ImageInfo& image, int byteOrder)
{
    SFElementSQ* sequence = target.getSequence(tag::IconImageSequence);
    if (!sequence)
        return;
    const SFDicomFile* own = image.getDicomFile();
    const int kind = own ? own->getSyntaxFlags() : target.getSyntaxFlags();
    log(logger, Logger::kDebug, 1,
        std::string("The image type different. endian=") + byteOrderName(byteOrder) + ", syntax=" + encodingName(kind));
    const auto removeSequence = [&] {
        target.remove(tag::IconImageSequence);
        log(logger, Logger::kMessage, 9, "The icon image sequence(0088,0200) removed.");
    };
    bool anyPixels = false;
    for (int i = 0; i < sequence->getItemCount(); ++i)
        if (const SFElementSet* item = sequence->getItem(i); item && item->find(tag::PixelData))
            anyPixels = true;
    if (!anyPixels) {
        removeSequence();
        return;
    }
    log(logger, Logger::kDebug, 2, "The Icon Image Sequence has an image.");
    if (kind < 0) {
        log(logger, Logger::kError, 3, "The transfer syntax is absent.");
        removeSequence();
        return;
    }
    bool passed = false;
    std::unique_ptr<VMkImage> decoded;
    SFElementSet* decidingItem = nullptr;
    for (int i = 0; i < sequence->getItemCount() && !passed; ++i) {
        SFElementSet* item = sequence->getItem(i);
        const auto* pixels = item ? dynamic_cast<const SFElementOBOW*>(item->find(tag::PixelData)) : nullptr;
        if (!pixels || pixels->getFrames().empty() || !pixels->getFrames().front()->data)
            continue;
        const auto& frame = *pixels->getFrames().front();
        if (frame.length == 0) {
            log(logger, Logger::kError, 4, "The data size is zero.");
            continue;
        }
        const int samples = item->getInt(tag::SamplesPerPixel);
        bool complete = item->find(tag::Rows) && item->find(tag::Columns) && item->find(tag::SamplesPerPixel) &&
                        item->find(tag::BitsStored) && item->find(tag::BitsAllocated) &&
                        item->find(tag::PixelRepresentation) && (samples <= 1 || item->find(tag::PlanarConfiguration));
        std::string photometric;
        item->getStringTrim(photometric, tag::PhotometricInterpretation);
        photometric = util::toUpperText(photometric);
        const int photometricKind = iconPhotometricKind(photometric);
        if (!complete || photometricKind == 0)
            continue;
        passed = true;
        decidingItem = item;
        const int rows = item->getInt(tag::Rows), columns = item->getInt(tag::Columns);
        const int bitsAllocated = item->getInt(tag::BitsAllocated), bitsStored = item->getInt(tag::BitsStored);
        const std::uint64_t expected = std::uint64_t(std::max(bitsAllocated, 0) / 8) * std::max(samples, 0) *
                                       std::uint64_t(std::max(rows, 0)) * std::uint64_t(std::max(columns, 0));
        if (frame.length == expected) {
            log(logger, Logger::kMessage, 5, "The data is not compressed.");
            return;
        }
        const std::uint8_t* bytes = frame.data.get();
        if (kind >= 1 && kind <= 6 && !(frame.length >= 2 && bytes[0] == 0xFF && bytes[1] != 0x00 && bytes[1] != 0xFF)) {
            log(logger, Logger::kError, 6, "The data is not Jpeg compressed.");
            break;
        }
        const std::string source = own ? own->getString(tag::SOPInstanceUID) : std::string();
        if (kind == 0) {
            log(logger, Logger::kError, 7, "The data type is the Raw, but that is compressed. (=" + source + ")");
        } else if (kind > 8) {
            log(logger, Logger::kError, 8, "This is unknown encode type. (=" + source + ")");
        } else {
            PixelFormat format;
            format.size = {columns, rows};
            format.samplesPerPixel = samples;
            format.bitsStored = bitsStored;
            format.bitsAllocated = bitsAllocated;
            format.isSigned = item->getInt(tag::PixelRepresentation) == 1;
            format.isMonochrome1 = photometric == "MONOCHROME1";
            format.photometric = photometricKind;
            PixelInput input;
            input.data = bytes;
            input.length = std::size_t(frame.length);
            try {
                decoded = VMkImage::create(0, format, static_cast<PixelCompression>(kind), input);
            } catch (const std::exception&) {
                decoded.reset();
            }
            if (!decoded) {
                try {
                    decoded = VMkImage::create(0, format, PixelCompression::Native, input);
                } catch (const std::exception&) {
                    decoded.reset();
                }
            }
        }
    }
    if (decoded && decidingItem) {
        util::NamedBuffer raw;
        decoded->copyPixelsTo(&raw, false, 0, false, nullptr);
        if (!raw.isEmpty()) {
            decidingItem->remove(tag::PixelData);
            auto* element = dynamic_cast<SFElementOBOW*>(
                decidingItem->newElementVR(tag::PixelData, decoded->getBitsStored() <= 8 ? "OB" : "OW"));
            if (element) {
                element->addFrame(raw.data(), raw.size(), true);
                log(logger, Logger::kDebug, 10, "Replaced pixel data.");
                return;
            }
        }
    }
    if (!decoded)
        log(logger, Logger::kError, 11, "Can not decode an icon image.");
    if (!passed)
        log(logger, Logger::kError, 12, "Can not get image parameters.");
    removeSequence();
}

int parseInt(const std::string& text)
{
    return util::leadingInt(util::trim(text));
}

// The integers of a backslash-separated text.
std::vector<int> parseInts(const std::string& text)
{
    std::vector<int> values;
    for (const std::string& part : util::splitString(text, "\\"))
        values.push_back(parseInt(part));
    return values;
}

void writeShutter(SFDicomFile& target, const ImageShutter& shutter)
{
    const std::string kind = util::toUpperText(shutter.getKind());
    const auto key = [&](const char* name) {
        const auto it = shutter.keys().find(name);
        return it == shutter.keys().end() ? std::string() : it->second;
    };
    if (kind == "RECTANGULAR") {
        target.setString(tag::ShutterShape, "CS", "RECTANGULAR");
        target.setString(tag::ShutterLeftVerticalEdge, "IS", std::to_string(parseInt(key("LEFT"))));
        target.setString(tag::ShutterRightVerticalEdge, "IS", std::to_string(parseInt(key("RIGHT"))));
        target.setString(tag::ShutterUpperHorizontalEdge, "IS", std::to_string(parseInt(key("UPPER"))));
        target.setString(tag::ShutterLowerHorizontalEdge, "IS", std::to_string(parseInt(key("LOWER"))));
    } else if (kind == "CIRCULAR") {
        // The centre is held as row, then column.
        const std::vector<int> centre = parseInts(key("CENTER"));
        target.setString(tag::ShutterShape, "CS", "CIRCULAR");
        if (centre.size() >= 2)
            target.setString(tag::CenterOfCircularShutter, "IS",
                             std::to_string(centre[0]) + "\\" + std::to_string(centre[1]));
        target.setString(tag::RadiusOfCircularShutter, "IS", std::to_string(parseInt(key("RADIUS"))));
    } else if (kind == "POLYGONAL") {
        target.setString(tag::ShutterShape, "CS", "POLYGONAL");
        const std::vector<int> vertices = parseInts(key("VERTICES"));
        std::string text;
        for (std::size_t i = 0; i + 1 < vertices.size(); i += 2)
            text += (text.empty() ? "" : "\\") + std::to_string(vertices[i]) + "\\" + std::to_string(vertices[i + 1]);
        if (!text.empty())
            target.setString(tag::VerticesOfThePolygonalShutter, "IS", text);
    }
}

// The first pixel's position and the row and column directions of the
// displayed (turned, flipped, cropped) grid of the image; false without
// position and orientation.
bool displayedGeometry(ImageInfo& image, dPoint& position, dPoint& newRow, dPoint& newColumn)
{
    if (!image.hasImagePosition() || !image.hasImageOrientation())
        return false;
    const VMkImage* pixels = image.getPixelImage();
    int columns = pixels ? pixels->getWidth() : image.getWidth();
    int rows = pixels ? pixels->getHeight() : image.getHeight();
    // A record without pixels (a frame's copy) has the size of its object.
    if ((columns <= 0 || rows <= 0) && image.getDicomFile()) {
        columns = image.getDicomFile()->getInt(tag::Columns);
        rows = image.getDicomFile()->getInt(tag::Rows);
    }
    const double sx = image.getPixelSpacingX(false), sy = image.getPixelSpacingY(false);
    dPoint origin = image.getImagePosition(false);
    const dPoint row = image.getRowDirection(), column = image.getColumnDirection();
    int cropColumns = columns, cropRows = rows;
    const ImageInfo::ExportState& state = image.exportState();
    if (state.cropEnabled) {
        RECT rect = state.crop;
        ImageDicomConvUtil::mapCropRect(rect, SIZE{columns, rows}, image.getRotation(), image.isFlipped());
        rect.left = std::clamp<int>(rect.left, 0, columns);
        rect.right = std::clamp<int>(rect.right, 0, columns);
        rect.top = std::clamp<int>(rect.top, 0, rows);
        rect.bottom = std::clamp<int>(rect.bottom, 0, rows);
        if (rect.right > rect.left && rect.bottom > rect.top) {
            origin = ImagePlaneTransform(origin, row, column, sx, sy).at(rect.left, rect.top);
            cropColumns = rect.right - rect.left;
            cropRows = rect.bottom - rect.top;
        }
    }
    const ImagePlaneTransform plane(origin, row, column, sx, sy);
    position = origin, newRow = row, newColumn = column;
    ImageDicomConvUtil::transformGeometry(cropColumns, cropRows, image.getRotation(), image.isFlipped(), plane,
                                          position, newRow, newColumn);
    return true;
}

void updatePatientOrientation(SFElementSet& set, const ImageInfo& image, const dPoint& row, const dPoint& column)
{
    const ImageParam* param = image.getImageParam();
    if (param && param->hasPatientOrientation)
        set.updateString(tag::PatientOrientation, "CS",
                         ImageParam::toPatientOrientation(ImageParam::rowDirectionCode(row.x, row.y, row.z),
                                                          ImageParam::columnDirectionCode(column.x, column.y, column.z)));
}

// Image Position and Orientation of the displayed grid of a stand-in
// study's image, and the patient orientation of its displayed directions.
void writeDisplayedGeometry(SFDicomFile& target, ImageInfo& image)
{
    dPoint position, row, column;
    if (!displayedGeometry(image, position, row, column))
        return;
    if (image.getRotation() != 0 || image.isFlipped() || image.exportState().cropEnabled) {
        target.remove(0x0020, 0x0030);
        target.remove(0x0020, 0x0035);
        target.setString(tag::ImagePositionPatient, "DS", formatPoint(position));
        target.setString(tag::ImageOrientationPatient, "DS", formatPoint(row) + "\\" + formatPoint(column));
    }
    updatePatientOrientation(target, image, row, column);
}

// The same per frame of a breast tomosynthesis object: frame i takes the
// geometry of image i of the study's first series; a frame without an image
// there fails the conversion.
bool writeTomosynthesisGeometry(SFDicomFile& target, ImageInfo& image)
{
    StudyInfo* study = image.getStudy();
    SeriesInfo* first = study ? study->getSeries(0) : nullptr;
    const int frames = image.getFrameCount();
    if (!first || first->getImageCount() < frames)
        return false;
    for (int i = 0; i < frames; ++i) {
        const ImageInfo* source = first->getImage(i);
        if (!source)
            return false;
        std::unique_ptr<ImageInfo> copy(source->cloneWithState(true));
        copy->setRotation(image.getRotation(), image.isFlipped());
        copy->exportState() = image.exportState();
        dPoint position, row, column;
        if (!displayedGeometry(*copy, position, row, column))
            continue;
        if (SFElementSet* item = target.getPerFrameItem(i, tag::PlanePositionSequence))
            item->setString(tag::ImagePositionPatient, "DS", formatPoint(position));
        if (i == 0) {
            if (SFElementSet* shared = target.getSharedItem(tag::PlaneOrientationSequence))
                shared->setString(tag::ImageOrientationPatient, "DS", formatPoint(row) + "\\" + formatPoint(column));
            updatePatientOrientation(target, *copy, row, column);
        }
    }
    return true;
}

} // namespace

void ImageDicomConvUtil::loadOptions(const IniFile& settings)
{
    DicomOutOptions options;
    options.use8bitPixelRepresentation = settings.getBool("DICOMOUT", "8bitPixelRepresentation", true);
    options.writeInstitutionName = settings.getBool("DICOMOUT", "INSTITUTIONNAME", false);
    setOptions(options);
}

const DicomOutOptions& ImageDicomConvUtil::getOptions()
{
    // Read by value under the lock would be safer, but the options change
    // only between saves (a folder save loads them first).
    return outOptions;
}

void ImageDicomConvUtil::setOptions(const DicomOutOptions& options)
{
    std::lock_guard guard(optionsLock);
    outOptions = options;
}

void ImageDicomConvUtil::setWritePatientComments(bool on)
{
    writePatientComments = on;
}

bool ImageDicomConvUtil::getWritePatientComments()
{
    return writePatientComments;
}

bool ImageDicomConvUtil::save(Logger* logger, SFDicomFile& target, int byteOrder, ImageInfo& image,
                              bool toMonochrome2, bool asSecondaryCapture, const util::NamedBuffer* rgbPixels,
                              bool frameFlag, bool writeShutterFlag, const std::string& characterSet,
                              int loadOption)
{
    StudyInfo* study = image.getStudy();
    static const std::string kEmpty;
    const auto col = [&](int column) -> const std::string& { return study ? study->getValue(column, 0) : kEmpty; };
    const auto attr = [&](ImageAttr slot) -> const std::string& { return image.getAttr(slot); };
    const int sourceKind = study ? study->getSourceKind() : 0;
    SFDicomFile* own = image.getDicomFile();

    // 1. A copy of the image's own object.
    if (own)
        target.assign(*own, false);

    // 2. The term of the converted texts.
    Converter convert;
    target.getCharsetName(convert.term, characterSet);
    if (characterSet.empty() && !target.usesUnicodeCharset())
        convert.term.clear();

    // 3. Identity.
    if (asSecondaryCapture) {
        target.setString(0x0008, 0x1150, "UI", attr(ImageAttr::SopClassUid));
        target.setString(tag::SOPClassUID, "UI", kSecondaryCaptureClass);
        target.setString(0x0008, 0x0064, "CS", "WSD");
    } else if (!own) {
        target.setString(tag::SOPClassUID, "UI", attr(ImageAttr::SopClassUid));
    }
    if (asSecondaryCapture || !own) {
        target.setString(0x0018, 0x1016, "LO", "JRV");
        UIDCreator& uids = UIDCreator::instance();
        target.setImplementationIdentity(uids.getImplementationClassUID(), uids.getImplementationVersionName());
    }

    // 4. Institution: one value, so a backslash becomes a space.
    std::string institution = col(33);
    for (char& c : institution)
        if (c == '\\')
            c = ' ';
    if (getOptions().writeInstitutionName)
        target.setString(0x0008, 0x0080, "LO", convert.text(institution));

    // 5.
    std::string sopClass;
    target.getStringTrim(sopClass, tag::SOPClassUID);

    // 6. UIDs; a secondary capture is a new object with a UID of its own.
    target.setString(tag::StudyInstanceUID, "UI", col(12));
    target.setString(tag::SeriesInstanceUID, "UI", attr(ImageAttr::SeriesInstanceUid));
    std::string sopInstance = attr(ImageAttr::SopInstanceUid);
    if (asSecondaryCapture) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::string fresh = UIDCreator::instance().createSOPInstanceUID(local);
        if (fresh.empty()) {
            log(logger, Logger::kError, 20, "No SOP Instance UID could be made.");
            return false;
        }
        sopInstance = fresh;
    }
    target.setString(tag::SOPInstanceUID, "UI", sopInstance);

    // 7.
    target.setString(tag::SeriesNumber, "IS", attr(ImageAttr::SeriesNumber));
    target.setString(tag::InstanceNumber, "IS", attr(ImageAttr::InstanceNumber));

    // 8. Patient.
    target.setString(tag::PatientID, "LO", convert.plain(col(1)));
    {
        const std::string ideographic = spacesToCarets(col(7).empty() ? col(4) : col(7));
        const std::string alphabetic = spacesToCarets(col(6));
        const std::string phonetic = spacesToCarets(col(5));
        std::string term = convert.term;
        if (!phonetic.empty())
            target.setSpecificCharset(term);
        std::string name;
        i18n::convertPersonName(name, ideographic, alphabetic, phonetic, true, term, &convert.usedUtf8);
        target.setString(tag::PatientName, "PN", name);
    }
    target.setString(tag::PatientSex, "CS", col(8));
    target.setString(tag::PatientBirthDate, "DA", util::stripDateSeparators(col(9)));
    target.updateString(0x0010, 0x1010, "AS", col(116));

    // 9. Study.
    target.setString(tag::StudyDate, "DA", util::stripDateSeparators(col(13)));
    target.setString(tag::StudyTime, "TM", util::toDicomTime(col(14)));
    target.setString(tag::AccessionNumber, "SH", col(2));
    target.setString(tag::StudyID, "SH", col(3));
    target.updateString(0x0032, 0x1033, "LO", convert.text(col(15)));
    target.updateString(0x0032, 0x1032, "PN", convert.text(spacesToCarets(col(16))));
    target.updateString(0x0008, 0x1090, "LO", convert.text(col(43)));
    target.updateString(0x0010, 0x1020, "DS", col(56).empty() ? col(31) : col(56));
    target.updateString(0x0010, 0x1030, "DS", col(57).empty() ? col(32) : col(57));
    target.updateString(0x0010, 0x1000, "LO", convert.text(col(36)));
    if (getWritePatientComments())
        target.updateString(0x0010, 0x4000, "LT", convert.text(col(10)));

    // 10.
    if (sourceKind != StudyInfo::kSourceDicomWeb) {
        target.setString(tag::Modality, "CS", attr(ImageAttr::Modality));
        target.updateString(0x0018, 0x1030, "LO", convert.text(attr(ImageAttr::ProtocolName)));
    }

    // 11.
    if ((sourceKind == StudyInfo::kSourceServer || sourceKind == StudyInfo::kSourceDicomWeb) && own) {
        if (!col(58).empty())
            target.updateString(0x0008, 0x1030, "LO", convert.text(col(58)));
    } else {
        target.updateString(0x0008, 0x0070, "LO", convert.text(col(41)));
        target.updateString(0x0008, 0x0080, "LO", convert.text(institution));
        target.updateString(0x0008, 0x1010, "SH", convert.text(col(37)));
        target.updateString(0x0008, 0x1030, "LO", convert.text(attr(ImageAttr::StudyDescription)));
        target.updateString(0x0008, 0x1040, "LO", convert.text(col(34)));
        target.updateString(0x0018, 0x0015, "CS", attr(ImageAttr::BodyPartExamined));
        target.updateString(0x0018, 0x1020, "LO", convert.text(col(42)));
        target.updateString(0x0008, 0x103E, "LO", convert.text(attr(ImageAttr::SeriesDescription)));
    }

    // 12. The program's own carrier of the order's body part.
    target.updateString(0x1234, 0x5678, "LO", convert.text(col(98)));

    // 13. Re-encode, or keep the compressed pixels with their syntax.
    const int flags = target.getSyntaxFlags();
    const bool reencode = image.exportState().forceReencode || flags == -1 || flags == 0 || flags == 8 ||
                          rgbPixels != nullptr;

    // 14. The icon follows the decision.
    if (reencode && !rgbPixels)
        fixIconSequence(logger, target, image, byteOrder);

    // 15.
    target.updateString(0x0020, 0x4000, "LT", convert.text(attr(ImageAttr::ImageComments)));
    target.updateString(0x0008, 0x0033, "TM", util::toDicomTime(attr(ImageAttr::ImageTime)));

    bool pixelsDone = false;
    if (!image.getPixelImage() && !rgbPixels) {
        // 16. Nothing to re-encode from: the copied pixels stay, and so does
        // the syntax that describes them when they are encapsulated.
        if (reencode)
            target.setTransferSyntax(byteOrder, 0);
        pixelsDone = true;
    }

    if (!pixelsDone) {
        // 17. Acquisition.
        target.updateString(0x0018, 0x0022, "CS", attr(ImageAttr::ScanOptions));
        target.updateString(0x0018, 0x0080, "DS", attr(ImageAttr::RepetitionTime));
        target.updateString(0x0018, 0x0081, "DS", attr(ImageAttr::EchoTime));
        target.updateString(0x0018, 0x0020, "CS", attr(ImageAttr::ScanningSequence));
        target.updateString(0x0018, 0x1314, "DS", attr(ImageAttr::FlipAngle));
        if (!image.hasSliceThickness()) {
            target.updateString(tag::SliceThickness, "DS", "");
        } else {
            const std::string stored = image.getSliceThicknessText();
            const double effective = image.getSliceThickness(false, false);
            double storedValue = 0;
            const bool parsed = util::parseDouble(stored, storedValue);
            target.setString(tag::SliceThickness, "DS",
                             !frameFlag && (!parsed || storedValue != effective) ? util::formatG(effective) : stored);
        }
        target.updateString(tag::SliceLocation, "DS",
                            image.hasSliceLocation() ? util::formatG(image.getSliceLocation()) : std::string());

        // 18. PET values.
        if (sopClass == "1.2.840.10008.5.1.4.1.1.128" || sourceKind == StudyInfo::kSourceServer) {
            if (!col(59).empty())
                target.setString(0x0054, 0x1102, "CS", col(59));
            if (!col(61).empty())
                target.setString(0x0008, 0x0032, "TM", util::toDicomTime(col(61)));
            if (!col(60).empty() || !col(62).empty() || !col(63).empty()) {
                SFElementSet* item = target.getItem(0x0054, 0x0016, 0);
                if (!item) {
                    if (SFElementSQ* sq = target.putSequence(0x0054, 0x0016))
                        item = sq->addItem();
                }
                if (item) {
                    if (!col(60).empty())
                        item->setString(0x0018, 0x1072, "TM", util::toDicomTime(col(60)));
                    if (double dose = 0; !col(62).empty() && util::parseDouble(col(62), dose))
                        item->setString(0x0018, 0x1074, "DS", util::formatG(dose * 1000000));
                    if (!col(63).empty())
                        item->setString(0x0018, 0x1075, "DS", col(63));
                }
            }
        }

        // 19. Geometry.
        if (sourceKind == StudyInfo::kSourceStandIn) {
            if (!util::isTomosynthesisImage(image)) {
                writeDisplayedGeometry(target, image);
            } else if (!writeTomosynthesisGeometry(target, image)) {
                log(logger, Logger::kError, 24, "A frame of the tomosynthesis object has no image in its series.");
                return false;
            }
        } else {
            if (!own || asSecondaryCapture) {
                if (image.hasImagePosition()) {
                    target.remove(0x0020, 0x0030);
                    target.setString(tag::ImagePositionPatient, "DS", formatPoint(image.getImagePosition(false)));
                }
                if (image.hasImageOrientation()) {
                    target.remove(0x0020, 0x0035);
                    target.setString(tag::ImageOrientationPatient, "DS",
                                     formatPoint(image.getRowDirection()) + "\\" +
                                         formatPoint(image.getColumnDirection()));
                }
            }
            const ImageParam* param = image.getImageParam();
            if (param && param->hasPatientOrientation)
                target.updateString(tag::PatientOrientation, "CS",
                                    ImageParam::toPatientOrientation(param->rowDirection, param->columnDirection));
        }

        // 20. Pixels.
        if (rgbPixels) {
            const SIZE size = image.getImageSize(true);
            target.putUInt16(tag::SamplesPerPixel, "US", std::uint16_t(3));
            target.setString(tag::PhotometricInterpretation, "CS", "RGB");
            target.putUInt16(tag::PlanarConfiguration, "US", std::uint16_t(0));
            target.putUInt16(tag::Rows, "US", std::uint16_t(size.cy));
            target.putUInt16(tag::Columns, "US", std::uint16_t(size.cx));
            target.putUInt16(tag::BitsAllocated, "US", std::uint16_t(8));
            target.putUInt16(tag::BitsStored, "US", std::uint16_t(8));
            target.putUInt16(tag::HighBit, "US", std::uint16_t(7));
            if (getOptions().use8bitPixelRepresentation)
                target.putUInt16(tag::PixelRepresentation, "US", std::uint16_t(0));
            else
                target.remove(tag::PixelRepresentation);
            for (std::uint16_t e : {0x1050, 0x1051, 0x1052, 0x1053, 0x1055})
                target.remove(0x0028, e);
            target.remove(tag::NumberOfFrames);
            target.setString(tag::LossyImageCompression, "CS", "00");
            removeOverlayGroups(target);
            target.remove(tag::PixelData);
            auto* element = dynamic_cast<SFElementOBOW*>(target.newElementVR(tag::PixelData, "OB"));
            if (!element)
                return false;
            element->addFrame(rgbPixels->data(), rgbPixels->size(), true);
            target.setTransferSyntax(byteOrder, 0);
        } else if (reencode) {
            if (!setPixelData(target, byteOrder, image, toMonochrome2, asSecondaryCapture, frameFlag, loadOption)) {
                log(logger, Logger::kError, 21, "The pixel data could not be written.");
                return false;
            }
        } else {
            // The stored pixels, fetched again in their stored form when the
            // copy does not hold them.
            const SFElementBase* copied = target.find(tag::PixelData);
            const auto* obow = dynamic_cast<const SFElementOBOW*>(copied);
            if (!obow || !obow->hasAllBytes()) {
                ImageDataService* service = ImageDataService::instance();
                boost::intrusive_ptr<SFDicomFile> stored =
                    service ? service->fetchImageFile(nullptr, nullptr, image, 2) : nullptr;
                if (!stored || !stored->find(tag::PixelData)) {
                    log(logger, Logger::kError, 22, "The stored file could not be fetched.");
                    return false;
                }
                target.copyElement(tag::PixelData, *stored);
            }
            if (asSecondaryCapture)
                removeOverlayGroups(target);
        }
    }

    // 21. Fix-ups.
    target.changeVR(0x0018, 0x9606, SFVR::FD);
    target.changeVR(0x0018, 0x7050, SFVR::CS);

    // 22. Shutter.
    if (writeShutterFlag && image.getShutter())
        writeShutter(target, *image.getShutter());

    target.setMediaStorageUIDs(util::trim(target.getString(tag::SOPClassUID)), sopInstance);
    if (convert.usedUtf8)
        log(logger, Logger::kDebug, 23, "A text needed UTF-8; the object is written as ISO_IR 192.");
    return true;
}
