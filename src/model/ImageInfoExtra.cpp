// The image record's reading of its DICOM object: parameters for its frame,
// and the attributes the file reader leaves out (lists and overlays, display
// objects, teeth, private header, mammography view).

#include "model/ImageInfo.h"

#include "annotation/ImageShutter.h"
#include "dicom/PrivateTags.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "image/CVoilutCntrl.h"
#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "settings/profile/MammoImageClasses.h"
#include "settings/profile/MammoParam.h"
#include "settings/profile/ViewPosDef.h"
#include "util/DateUtil.h"
#include "util/StudyTextUtil.h"
#include "util/TextUtil.h"

#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string trimmedText(const SFElementSet* set, DicomTag t, MultibyteCtrl* converter = nullptr)
{
    return set ? util::trimRight(set->getString(t, converter)) : std::string();
}

// The element's text; a value stored as UN is read with the given
// representation.
std::string textOrUn(const SFElementSet& set, DicomTag t, std::uint16_t vr)
{
    const SFElementBase* element = set.find(t);
    if (!element)
        return {};
    std::string out;
    if (const auto* unknown = dynamic_cast<const SFElementUN*>(element); unknown && element->vr == SFVR::UN)
        unknown->getStringAs(out, vr, nullptr);
    else
        out = set.getString(t);
    return util::trim(util::trimRight(out));
}

std::string diffusionBValue(const SFElementSet& set)
{
    if (std::string text = util::trim(trimmedText(&set, tag::DiffusionBValue)); !text.empty())
        return text;
    if (std::string text = textOrUn(set, privtag::SiemensBValue, SFVR::IS); !text.empty())
        return text;
    if (std::string text = textOrUn(set, privtag::PhilipsBFactor, SFVR::FL); !text.empty())
        return text;
    if (const std::string text = textOrUn(set, privtag::GeBValue, SFVR::IS); !text.empty()) {
        const std::string first = util::trim(text.substr(0, text.find('\\')));
        unsigned long value = 0;
        const auto r = std::from_chars(first.data(), first.data() + first.size(), value);
        if (r.ec != std::errc())
            value = 0;
        if (value > 1000000000ul)
            value -= 1000000000ul;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(value));
        return buf;
    }
    const std::string description = trimmedText(&set, tag::SeriesDescription);
    if (util::startsWith(description, "B=")) {
        const std::vector<std::string> parts = util::splitString(std::string_view(description).substr(2), ",");
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            if (*it != "0")
                return *it;
    }
    return {};
}

// Mask and bit of a SNOMED tooth code; false for another code.
bool toothBit(const std::string& code, int& mask, std::uint16_t& bit)
{
    if (!util::startsWith(code, "T-5") || code.size() != 7)
        return false;
    int number = 0;
    const auto r = std::from_chars(code.data() + 2, code.data() + 7, number);
    if (r.ec != std::errc() || r.ptr != code.data() + 7 || number % 10 != 0)
        return false;
    const int step = (number - 54210) / 10;
    if (number >= 54210 && number <= 54520) {
        // Four runs of eight permanent teeth: masks 1, 0, 2, 3; masks 1 and
        // 2 count from the high bit.
        static constexpr int kMasks[] = {1, 0, 2, 3};
        const int run = step / 8, index = step % 8;
        mask = kMasks[run];
        bit = std::uint16_t(mask == 1 || mask == 2 ? 0x80 >> index : 0x01 << index);
        return true;
    }
    if (number >= 54610 && number <= 54800) {
        // Four runs of five primary teeth: masks 1, 0, 3, 2.
        static constexpr int kMasks[] = {1, 0, 3, 2};
        const int primary = (number - 54610) / 10;
        mask = kMasks[primary / 5];
        bit = std::uint16_t(0x100 << (primary % 5));
        return true;
    }
    return false;
}

bool isIntraOralClass(const std::string& uid)
{
    return uid == "1.2.840.10008.5.1.4.1.1.1.1" || uid == "1.2.840.10008.5.1.4.1.1.1.1.1" ||
           uid == "1.2.840.10008.5.1.4.1.1.1.3" || uid == "1.2.840.10008.5.1.4.1.1.1.3.1";
}

std::unique_ptr<ImageShutter> shutterOf(const SFElementSet& set)
{
    const std::string shape = util::trim(trimmedText(&set, tag::ShutterShape));
    if (shape.empty())
        return nullptr;
    auto shutter = std::make_unique<ImageShutter>(shape);
    const std::pair<const char*, DicomTag> keys[] = {
        {"LEFT", tag::ShutterLeftVerticalEdge},
        {"RIGHT", tag::ShutterRightVerticalEdge},
        {"UPPER", tag::ShutterUpperHorizontalEdge},
        {"LOWER", tag::ShutterLowerHorizontalEdge},
        {"CENTER", tag::CenterOfCircularShutter},
        {"RADIUS", tag::RadiusOfCircularShutter},
        {"VERTICES", tag::VerticesOfThePolygonalShutter},
        {"PRESENTATION_VALUE", tag::ShutterPresentationValue},
    };
    for (const auto& [key, t] : keys)
        if (set.find(t))
            shutter->setKey(key, util::trim(trimmedText(&set, t)));
    return shutter;
}

} // namespace

void ImageInfo::readDicomParameters(SFDicomFile& file, bool viewAttributes)
{
    if (!primaryParam)
        primaryParam = std::make_unique<ImageParam>();
    bool fromTexts = false;
    for (ImageAttr slot : {ImageAttr::WindowWidth, ImageAttr::RescaleSlope, ImageAttr::RescaleOffset,
                           ImageAttr::PixelSpacingRow, ImageAttr::PixelSpacingColumn})
        fromTexts = fromTexts || !getAttr(slot).empty();
    primaryParam->readFromDicom(file, positionNo, fromTexts);
    readExtraAttributes(&file, viewAttributes);
}

void ImageInfo::readDicomParameters()
{
    if (!dicomFile)
        return;
    if (dicomFileIsPrimary) {
        readDicomParameters(*dicomFile, true);
        return;
    }
    // An alternate object gives everything of its own record; the view
    // attributes come from the image's own object only.
    if (!alternateParam)
        alternateParam = std::make_unique<ImageParam>();
    alternateParam->readFromDicom(*dicomFile, positionNo, false);
    readExtraAttributes(dicomFile.get(), false);
}

void ImageInfo::readExtraAttributes(SFElementSet* dataSet, bool viewAttributes)
{
    if (!dataSet)
        return;
    const SFElementSet& set = *dataSet;
    auto* object = dynamic_cast<SFDicomFile*>(dataSet);
    MultibyteCtrl* converter = object ? object->getCharsetConverter() : nullptr;
    const auto text = [&](DicomTag t) { return trimmedText(&set, t); };

    if (study_ && study_->getSourceKind() == StudyInfo::kSourceServer) {
        setAttrString(ImageAttr::OtherPatientIds, trimmedText(&set, tag::OtherPatientIDs, converter));
        setAttrString(ImageAttr::SeriesDescription, trimmedText(&set, tag::SeriesDescription, converter));
        setAttrString(ImageAttr::StudyDescription, trimmedText(&set, tag::StudyDescription, converter));
    }

    if (getAttr(ImageAttr::SeriesDate).empty())
        setAttrString(ImageAttr::SeriesDate, text(tag::SeriesDate));
    if (getAttr(ImageAttr::SeriesTime).empty()) {
        std::string time = text(tag::SeriesTime);
        if (time.size() == 4)
            time += "00";
        setAttrString(ImageAttr::SeriesTime, time);
        setAttrString(ImageAttr::SeriesTimeText, util::formatTime(time, true));
    }

    // VOI LUT Function: shared groups, the frame's groups, the data set.
    std::string function;
    if (object)
        function = trimmedText(object->getSharedItem(tag::FrameVOILUTSequence), tag::VOILUTFunction);
    if (function.empty() && object)
        function = trimmedText(object->getPerFrameItem(positionNo, tag::FrameVOILUTSequence), tag::VOILUTFunction);
    if (function.empty())
        function = text(tag::VOILUTFunction);
    if (util::trim(function) == "SIGMOID")
        sigmoid = true;

    if (!viewAttributes) {
        const bool signedPixels = set.getUShort(tag::PixelRepresentation) == 1;
        lutData.reset();
        if (const SFElementSet* item = set.getItem(tag::ModalityLUTSequence, 0))
            lutData = OpacityData::createFromLutItem(item, signedPixels);
        if (!voiLuts) {
            voiLutControl.reset();
            voiLutIndex = -2;
            if (const SFElementSQ* sequence = set.getSequence(tag::VOILUTSequence))
                for (int i = 0; i < sequence->getItemCount(); ++i)
                    if (std::unique_ptr<OpacityData> lut = OpacityData::createFromLutItem(sequence->getItem(i), signedPixels)) {
                        if (!voiLuts) {
                            voiLuts = std::make_unique<OpacityList>(true);
                            voiLutControl = std::make_unique<CVoilutCntrl>();
                        }
                        voiLuts->push_back(lut.release());
                    }
        }
    }

    if (const std::string padding = util::trim(text(tag::PixelPaddingValue)); !padding.empty()) {
        paddingOn = true;
        paddingValue = std::atoi(padding.c_str());
    }

    shutter = shutterOf(set);

    if (const std::string date = util::formatDate(text(tag::InstanceCreationDate), true); !date.empty()) {
        // A four-character time is HHMM, as everywhere else in the readers.
        std::string creation = text(tag::InstanceCreationTime);
        if (creation.size() == 4)
            creation += "00";
        const std::string time = util::formatTime(util::normalizeTime(creation), true);
        if (!time.empty())
            setAttrString(ImageAttr::CreationDateTime, date + " " + time);
    }

    setAttrString(ImageAttr::DiffusionBValue, diffusionBValue(set));

    toothMask.fill(0);
    if (isIntraOralClass(getAttr(ImageAttr::SopClassUid)))
        if (const SFElementSQ* anatomy = set.getSequence(tag::PrimaryAnatomicStructureSequence))
            for (int i = 0; i < anatomy->getItemCount(); ++i) {
                int mask = 0;
                std::uint16_t bit = 0;
                if (toothBit(util::upperAscii(trimmedText(anatomy->getItem(i), tag::CodeValue)), mask, bit))
                    toothMask[std::size_t(mask)] |= bit;
            }

    privateHeaderText.clear();
    if (text(privtag::NetHeaderCreator) == "JRV QXVINDRA NET HEADER")
        privateHeaderText = text(privtag::NetHeader);

    if (!viewAttributes)
        return;
    std::string laterality = text(tag::ImageLaterality);
    if (laterality.empty())
        laterality = text(tag::Laterality);
    if (laterality.empty() && object)
        laterality = trimmedText(object->getSharedItem(tag::FrameAnatomySequence), tag::FrameLaterality);
    if (laterality.empty() && object)
        laterality = trimmedText(object->getPerFrameItem(positionNo, tag::FrameAnatomySequence), tag::FrameLaterality);
    setAttrString(ImageAttr::Laterality, util::upperAscii(laterality));

    if (!util::isMammographyImage(*this) && !util::isTomosynthesisImage(*this)) {
        setAttrString(ImageAttr::ViewPosition, util::upperAscii(text(tag::ViewPosition)));
        return;
    }
    std::string view;
    std::string modifiers;
    if (const SFElementSet* code = set.getItem(tag::ViewCodeSequence, 0)) {
        view = util::upperAscii(trimmedText(code, tag::CodeValue));
        if (!view.empty())
            if (const SFElementSQ* sequence = code->getSequence(tag::ViewModifierCodeSequence)) {
                std::vector<std::string> codes;
                for (int i = 0; i < sequence->getItemCount(); ++i)
                    codes.push_back(util::upperAscii(trimmedText(sequence->getItem(i), tag::CodeValue)));
                modifiers = util::join(codes, ",");
            }
    }
    if (view.empty())
        view = text(tag::ViewPosition);
    if (view.empty())
        view = trimmedText(&set, tag::AcquisitionDeviceProcessingDescription, converter);
    const auto attach = [&] {
        if (MammoParam* param = MammoParam::create(*this)) {
            setMammoParam(param);
            setAttrString(ImageAttr::ViewPosition, param->getViewName());
            setAttrString(ImageAttr::Laterality, param->getLateralityText());
        }
    };
    if (!view.empty()) {
        setAttrString(ImageAttr::ViewPosition, view);
        setAttrString(ImageAttr::ViewModifiers, modifiers);
        attach();
    }
    if (!mammoParam && util::isCrMammoImage(this))
        attach();
}

void ImageInfo::completeAttributes()
{
    if (primaryParam)
        primaryParam->updateOrientationEdges();
    // The alternate record is the same object on the same pixel grid: it
    // takes the spacing the way the primary record's parser does (slot 14
    // row spacing as Y, slot 15 column spacing as X).
    if (primaryParam && alternateParam && alternateParam->spacingX == 0 && alternateParam->spacingY == 0) {
        alternateParam->spacingY = ImageParam::leadingNumber(getAttr(ImageAttr::PixelSpacingRow).c_str());
        alternateParam->spacingX = ImageParam::leadingNumber(getAttr(ImageAttr::PixelSpacingColumn).c_str());
    }
    if (!mammoParam && (util::isMammographyImage(*this) || util::isTomosynthesisImage(*this)))
        if (MammoParam* param = MammoParam::create(*this)) {
            setMammoParam(param);
            setAttrString(ImageAttr::ViewPosition, param->getViewName());
            setAttrString(ImageAttr::Laterality, param->getLateralityText());
            if (study_)
                study_->setHasMammography(true);
        }
}

bool ImageInfo::hasToothCodes() const
{
    return toothMask[0] || toothMask[1] || toothMask[2] || toothMask[3];
}

int ImageInfo::getMammoViewPosition() const
{
    const MammoParam* param = mammoParam.get();
    return param && param->getDefinition() ? param->getDefinition()->getKind() : -1;
}

bool ImageInfo::hasMammoViewPosition() const
{
    return mammoParam && getMammoViewPosition() != -1;
}

bool ImageInfo::isMammoStandardView() const
{
    return hasMammoViewPosition() && (mammoParam.get()->getViewGroup() == 0 || mammoParam.get()->getViewGroup() == 3);
}

int ImageInfo::getMammoLaterality() const
{
    return mammoParam ? mammoParam.get()->getLaterality() : -1;
}

std::string ImageInfo::getMammoModifierText() const
{
    return mammoParam ? mammoParam.get()->getModifiers() : std::string();
}

std::string ImageInfo::getMammoViewLabel() const
{
    const MammoParam* param = mammoParam.get();
    if (!param)
        return {};
    std::string label = param->getViewName();
    if (tiledFrames.empty() && (param->getLaterality() == 0 || param->getLaterality() == 1))
        label += param->getLaterality() == 0 ? "-R" : "-L";
    if (!param->getModifiers().empty())
        label += ":" + param->getModifiers();
    return label;
}

// The picture beside the image file ---------------------------------------------------

namespace {

std::atomic<ImageInfo::SideBitmapHandler> sideBitmapHandler{nullptr};

// Pictures beside image files are small; a larger one is refused before
// its pixels are allocated.
constexpr int kSideBitmapLimitMb = 256;

} // namespace

void ImageInfo::setSideBitmapHandler(SideBitmapHandler handler)
{
    sideBitmapHandler = handler;
}

bool ImageInfo::loadSideBitmap()
{
    if (bitmap)
        return true;
    ownsBitmap = false;
    sideBitmapFailed = false;
    if (dicomPath.empty()) {
        sideBitmapFailed = true;
        return false;
    }
    const std::filesystem::path image(dicomPath);
    const std::filesystem::path picture = image.parent_path() / (image.stem().string() + ".bmp");
    std::error_code error;
    const SideBitmapHandler handler = sideBitmapHandler.load();
    if (!handler || !std::filesystem::is_regular_file(picture, error)) {
        sideBitmapFailed = true;
        return false;
    }
    QImageReader reader(QString::fromStdString(picture.string()));
    reader.setAllocationLimit(kSideBitmapLimitMb);
    const QImage read = reader.read();
    if (read.isNull()) {
        std::fprintf(stderr, "loadSideBitmap: %s: %s\n", picture.string().c_str(),
                     reader.errorString().toStdString().c_str());
        sideBitmapFailed = true;
        return false;
    }
    try {
        if (handler(*this, read) && bitmap)
            return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "loadSideBitmap: %s: %s\n", picture.string().c_str(), e.what());
    }
    // A half-made bitmap goes.
    bitmapOwner.reset();
    bitmap = nullptr;
    ownsBitmap = false;
    sideBitmapFailed = true;
    return false;
}
