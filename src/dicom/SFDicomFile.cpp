#include "dicom/SFDicomFile.h"

#include "dicom/CTagDic.h"
#include "dicom/SFElementBase.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFError.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/Tags.h"
#include "util/BufferedFileVMkStream.h"
#include "util/FileVMkStream.h"
#include "util/Logger.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/MultibyteCtrl.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kImplicitLittle = "1.2.840.10008.1.2";
constexpr const char* kExplicitLittle = "1.2.840.10008.1.2.1";
// Bytes copied per read when a stream that cannot seek is taken into memory.
constexpr std::size_t kCopyChunk = 1u << 20;

// Spaces and the NUL padding of UIDs, on both sides.
std::string trimValue(std::string text)
{
    const char* blanks = " \t\r\n\f\v";
    while (!text.empty() && (text.back() == '\0' || std::strchr(blanks, text.back())))
        text.pop_back();
    std::size_t begin = 0;
    while (begin < text.size() && std::strchr(blanks, text[begin]))
        ++begin;
    return text.substr(begin);
}

double toNumber(const std::string& text)
{
    double value = 0.0;
    return util::parseDouble(util::trim(text), value) ? value : 0.0;
}

// Closes the descriptor of an open file at the end of the scope.
class FileCloser {
public:
    explicit FileCloser(int fd) : fd(fd) {}
    ~FileCloser() { close(); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd;
};

} // namespace

SFDicomFile::SFDicomFile(CTagDic* dictionary_) : dictionary(dictionary_)
{
}

SFDicomFile::~SFDicomFile() = default;

SFDicomFile::Ptr SFDicomFile::create(CTagDic* dictionary)
{
    return Ptr(new SFDicomFile(dictionary));
}

void SFDicomFile::addRef()
{
    useCount.fetch_add(1, std::memory_order_relaxed);
}

void SFDicomFile::release()
{
    if (useCount.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        delete this;
}

// Reading ---------------------------------------------------------------------

bool SFDicomFile::selectTransferSyntax(Logger* logger)
{
    if (transferSyntaxUID.empty())
        return fail(logger, SFReadSupport::message(msg::TransferSyntaxDoesNotExistIn_371));
    setSyntax(transferSyntaxUID);
    if (!syntaxInfo)
        return fail(logger, SFReadSupport::message(msg::UnknownTransferSyntax_372, transferSyntaxUID.c_str()));
    if (!syntaxInfo->supported)
        return fail(logger, SFReadSupport::message(msg::UnsupportedTransferSyntax_373, transferSyntaxUID.c_str(), syntaxInfo->name.c_str()));
    return true;
}

bool SFDicomFile::fail(Logger* logger, std::string message)
{
    lastError = std::move(message);
    if (logger)
        logger->write(Logger::kError, lastError);
    return false;
}

void SFDicomFile::setSyntax(std::string uid)
{
    transferSyntaxUID = std::move(uid);
    syntaxInfo = dictionary && !transferSyntaxUID.empty() ? dictionary->findSyntax(transferSyntaxUID) : nullptr;
}

bool SFDicomFile::read(VMkStream* stream, std::uint64_t length, const ReadOptions& options)
{
    Logger* logger = options.logger;
    SFErrorList* errors = options.errors;
    if (length < 128)
        return fail(logger, SFReadSupport::message(msg::StreamingAbnormalityDataSizeByte_369, static_cast<int>(length)));
    if (!stream->canSeek()) {
        // Taken into memory piece by piece, so a length the stream does not
        // deliver never becomes one large allocation.
        MemVMkStream memory(stream->bigEndian);
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyChunk)));
        std::uint64_t copied = 0;
        while (copied < length) {
            const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(length - copied, chunk.size()));
            const std::size_t n = stream->read(chunk.data(), ask);
            if (n == 0)
                break;
            memory.write(chunk.data(), n);
            copied += n;
        }
        if (copied < length)
            return fail(logger, SFReadSupport::message(msg::StreamingAbnormalityDataSizeByte_369, static_cast<int>(std::min<std::uint64_t>(length, INT32_MAX))));
        return read(&memory, length, options);
    }

    ByteOrderGuard order(stream);
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t start = stream->position();
    bool retry = false;
    if (parseOnce(stream, length, options, retry))
        ;
    else if (!retry)
        return false;
    else {
        // The bare data set did not read as implicit VR: once more as explicit.
        if (errors)
            errors->append(Logger::kWarning, tag::NoTag, 0, 0, SFErrorCode::ReadAgainExplicit, SFReadSupport::message(msg::ImplicitReadErrorStartTheRead_374));
        stream->bigEndian = false;
        if (!stream->seek(static_cast<std::int64_t>(start), SeekOrigin::Begin))
            return fail(logger, SFReadSupport::message(msg::StreamingAbnormalityDataSizeByte_369, static_cast<int>(std::min<std::uint64_t>(length, INT32_MAX))));
        ReadOptions explicitLittle = options;
        explicitLittle.defaultTransferSyntax = kExplicitLittle;
        if (!parseOnce(stream, length, explicitLittle, retry))
            return false;
    }
    if (logger && logger->outputLevel < 1) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        logger->writeFormat(Logger::kPerform, "DICOM opened. (%ldbyte/%ldmsec) id:%x", static_cast<long>(stream->size()),
                            static_cast<long>(ms.count()), static_cast<unsigned>(::gettid()));
    }
    return true;
}

bool SFDicomFile::readMetaGroup(VMkStream* stream, Logger* logger)
{
    metaGroup = std::make_unique<SFElementGroup>(0x0002);
    for (;;) {
        const std::uint64_t p = stream->position();
        // Tag, VR and the shortest length: anything less ends the group.
        if (!SFReadSupport::has(stream, 8))
            return true;
        if (stream->readU16() != 0x0002) {
            stream->setPosition(p);
            return true;
        }
        const std::uint16_t number = stream->readU16();
        const std::uint16_t vr = stream->readU16Native();
        SFElementBase* e = metaGroup->createElement(number, vr);
        const bool ok = e->read(dictionary, stream, 1, 0, false, logger, nullptr);
        e->setPosition(p, stream->position());
        std::string* target = nullptr;
        switch (number) {
        case 0x0002: target = &mediaStorageSOPClassUID; break;
        case 0x0003: target = &mediaStorageSOPInstanceUID; break;
        case 0x0010: target = &transferSyntaxUID; break;
        case 0x0012: target = &implementationClassUID; break;
        case 0x0013: target = &implementationVersionName; break;
        default: break;
        }
        if (target && ok) {
            std::string text;
            e->getString(text, nullptr, -1, false);
            *target = trimValue(std::move(text));
        }
        metaGroup->insert(e, logger, nullptr);
        // A damaged element leaves the stream out of step with the data set.
        if (!ok)
            return false;
    }
}

bool SFDicomFile::parseOnce(VMkStream* stream, std::uint64_t length, const ReadOptions& options, bool& retry)
{
    Logger* logger = options.logger;
    SFErrorList* errors = options.errors;
    const std::string& defaultTransferSyntax = options.defaultTransferSyntax;
    retry = false;
    const int lengthField = static_cast<int>(std::min<std::uint64_t>(length, INT32_MAX));
    stream->bigEndian = false;
    clear();
    metaGroup.reset();
    transferSyntaxUID.clear();
    mediaStorageSOPClassUID.clear();
    mediaStorageSOPInstanceUID.clear();
    implementationClassUID.clear();
    implementationVersionName.clear();
    syntaxInfo = nullptr;

    const std::uint64_t start = stream->position();
    if (!stream->seek(128, SeekOrigin::Current))
        return fail(logger, SFReadSupport::message(msg::StreamingAbnormalityDataSizeByte_369, lengthField));
    char prefix[4] = {};
    const bool dicm = stream->read(prefix, 4) == 4 && std::memcmp(prefix, "DICM", 4) == 0;
    if (dicm) {
        if (!readMetaGroup(stream, logger))
            return fail(logger, SFReadSupport::message(msg::IncorrectStructureOfTheTag_375));
    } else {
        transferSyntaxUID = defaultTransferSyntax.empty() ? kImplicitLittle : defaultTransferSyntax;
        if (errors)
            errors->append(Logger::kWarning, tag::NoTag, 0, 0, SFErrorCode::NoMetaHeader, SFReadSupport::message(msg::NoMetaHeader_370));
        if (!stream->seek(static_cast<std::int64_t>(start), SeekOrigin::Begin))
            return fail(logger, SFReadSupport::message(msg::StreamingAbnormalityDataSizeByte_369, lengthField));
    }
    if (!selectTransferSyntax(logger))
        return false;

    const int kind = syntaxInfo->byteOrderKind;
    stream->bigEndian = kind == SyntaxInfo::kExplicitBig;
    const std::uint64_t left = stream->remaining();
    const auto setLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 0xFFFFFFFEu));
    if (!SFElementSet::parse(dictionary, stream, kind == SyntaxInfo::kImplicitLittle ? 0 : 1, setLength,
                             options.deferPixelData, logger, errors)) {
        if (!metaGroup && defaultTransferSyntax.empty()) {
            retry = true;
            return false;
        }
        return fail(logger, SFReadSupport::message(msg::IncorrectStructureOfTheTag_375));
    }

    resetCharset();
    if (errors) {
        validate(errors, dictionary, charsetConverter.get());
        checkClassRules(errors);
    }
    return true;
}

void SFDicomFile::checkClassRules(SFErrorList* errors)
{
    if (!dictionary)
        return;
    std::string uid;
    getStringTrim(uid, tag::SOPClassUID);
    uid = trimValue(std::move(uid));
    const SOPClassInfo* info = dictionary->findSOPClass(uid);
    if (!info)
        return;
    for (const auto& rule : info->rules) {
        SFElementBase* e = find(rule->group, rule->element);
        if (rule->type == TagSupportInfo::kRequired) {
            if (!e) {
                errors->append(Logger::kError, rule->group, rule->element, -1, -1, SFErrorCode::RequiredMissing, SFReadSupport::message(msg::NoExistingRequiredItemType1_376));
            } else if (e->isEmpty()) {
                errors->append(Logger::kError, rule->group, rule->element, static_cast<std::int64_t>(e->offset),
                               static_cast<std::int64_t>(e->endOffset), SFErrorCode::RequiredEmpty, SFReadSupport::message(msg::TheRequiredItemType1IsEmpty_377));
                e->invalid = true;
            }
        } else if (rule->type == TagSupportInfo::kPresent && !e) {
            errors->append(Logger::kError, rule->group, rule->element, -1, -1, SFErrorCode::PresentMissing, SFReadSupport::message(msg::NoExistingRequiredItemType2_378));
        }
    }
}

bool SFDicomFile::read(const std::filesystem::path& path, const ReadOptions& options)
{
    Logger* logger = options.logger;
    if (logger)
        logger->write(Logger::kDebug, "open the file: " + path.string());
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(logger, util::getMessage(msg::CouldNotOpenTheFile_367));
    FileCloser closer(fd);
    try {
        BufferedFileVMkStream file(fd, false);
        const std::uint64_t length = file.size();
        return read(&file, length, options);
    } catch (const std::system_error& e) {
        return fail(logger, SFReadSupport::message(msg::CouldNotOpenTheFile_3119, e.what()));
    } catch (const std::exception& e) {
        return fail(logger, SFReadSupport::message(msg::FailedToRead_368, e.what()));
    }
}

bool SFDicomFile::parse(VMkStream* stream, std::uint64_t length, bool deferPixelData,
                        const std::string& defaultTransferSyntax, Logger* logger, SFErrorList* errors)
{
    return read(stream, length, {deferPixelData, defaultTransferSyntax, logger, errors});
}

bool SFDicomFile::parseStream(Logger* logger, VMkStream* stream, bool deferPixelData,
                              const std::string& defaultTransferSyntax)
{
    return read(stream, stream->size(), {deferPixelData, defaultTransferSyntax, logger, nullptr});
}

bool SFDicomFile::loadFile(const std::filesystem::path& path, bool deferPixelData,
                           const std::string& defaultTransferSyntax, Logger* logger, SFErrorList* errors)
{
    return read(path, {deferPixelData, defaultTransferSyntax, logger, errors});
}

bool SFDicomFile::load(Logger* logger, const std::filesystem::path& path, bool deferPixelData,
                       const std::string& defaultTransferSyntax)
{
    return read(path, {deferPixelData, defaultTransferSyntax, logger, nullptr});
}

bool SFDicomFile::readPixelData(util::NamedBuffer& buffer, VMkStream* stream, int frameIndex)
{
    const auto* pixels = dynamic_cast<const SFElementOBOW*>(find(tag::PixelData));
    return pixels && pixels->readFrame(frameIndex, buffer, stream);
}

// Transfer syntax -------------------------------------------------------------

void SFDicomFile::setTransferSyntax(int byteOrderKind, int compression)
{
    if (byteOrderKind < 0 || byteOrderKind > 2)
        byteOrderKind = syntaxInfo ? syntaxInfo->byteOrderKind : 0;
    const char* uid = "";
    if (byteOrderKind == SyntaxInfo::kImplicitLittle) {
        uid = compression == 0 ? kImplicitLittle : "";
    } else if (byteOrderKind == SyntaxInfo::kExplicitBig) {
        uid = compression == 0 ? "1.2.840.10008.1.2.2" : "";
    } else {
        switch (compression) {
        case SyntaxInfo::kNone: uid = kExplicitLittle; break;
        case SyntaxInfo::kJpegBaseline: uid = "1.2.840.10008.1.2.4.50"; break;
        case SyntaxInfo::kJpegExtended: uid = "1.2.840.10008.1.2.4.51"; break;
        case SyntaxInfo::kJpegLossless: uid = "1.2.840.10008.1.2.4.70"; break;
        case SyntaxInfo::kJpeg2000: uid = "1.2.840.10008.1.2.4.91"; break;
        case SyntaxInfo::kMpeg2: uid = "1.2.840.10008.1.2.4.100"; break;
        case SyntaxInfo::kRle: uid = "1.2.840.10008.1.2.5"; break;
        default: break;
        }
    }
    setSyntax(uid);
}

void SFDicomFile::getTransferSyntaxName(std::string& out) const
{
    out = syntaxInfo ? syntaxInfo->name : std::string();
}

int SFDicomFile::getSyntaxFlags() const
{
    return syntaxInfo ? syntaxInfo->compression : -1;
}

// Character set ---------------------------------------------------------------

void SFDicomFile::resetCharset()
{
    const std::string value = getString(tag::SpecificCharacterSet);
    charsetConverter = std::make_unique<MultibyteCtrl>(value.c_str());
}

MultibyteCtrl* SFDicomFile::getCharsetConverter()
{
    if (!charsetConverter)
        resetCharset();
    return charsetConverter.get();
}

void SFDicomFile::getCharsetName(std::string& out, const std::string& newTerms)
{
    MultibyteCtrl* converter = getCharsetConverter();
    if (!newTerms.empty())
        converter->setCharsetString(newTerms);
    out = converter->getCharsetString();
}

void SFDicomFile::updateSpecificCharacterSet(bool resetUsage)
{
    MultibyteCtrl* converter = getCharsetConverter();
    if (util::getLanguageIndex() == 0) {
        if (resetUsage)
            converter->reset();
        noteCharsetUsage(converter);
    }
    updateString(tag::SpecificCharacterSet, "CS", converter->getCharsetString());
}

void SFDicomFile::setSpecificCharset(std::string& terms)
{
    if (!charsetConverter || !charsetConverter->isUtf8())
        return;
    if (!terms.empty() && terms.find("192") == std::string::npos)
        return;
    charsetConverter->setCharsetString("ISO_IR 192");
    const std::string result = charsetConverter->getCharsetString();
    charsetConverter = std::make_unique<MultibyteCtrl>(result.c_str());
    terms = result;
}

bool SFDicomFile::usesUnicodeCharset() const
{
    return charsetConverter && charsetConverter->hasController();
}

// Copies ----------------------------------------------------------------------

SFDicomFile::Ptr SFDicomFile::clone(bool copyOption) const
{
    Ptr copy = create(dictionary);
    copy->assign(*this, copyOption);
    return copy;
}

void SFDicomFile::assign(const SFDicomFile& other, bool copyOption)
{
    if (&other == this)
        return;
    dictionary = other.dictionary;
    transferSyntaxUID = other.transferSyntaxUID;
    syntaxInfo = other.syntaxInfo;
    metaGroup.reset(other.metaGroup ? other.metaGroup->clone(false) : nullptr);
    mediaStorageSOPClassUID = other.mediaStorageSOPClassUID;
    mediaStorageSOPInstanceUID = other.mediaStorageSOPInstanceUID;
    implementationClassUID = other.implementationClassUID;
    implementationVersionName = other.implementationVersionName;
    SFElementSet::assign(other, copyOption);
    resetCharset();
}

// Frames and display attributes -----------------------------------------------

SFElementSet* SFDicomFile::getPerFrameItem(int frameIndex, std::uint16_t group, std::uint16_t element) const
{
    const SFElementSQ* frames = getSequence(tag::PerFrameFunctionalGroupsSequence);
    if (!frames || frameIndex < 0 || frameIndex >= frames->getItemCount())
        return nullptr;
    const SFElementSet* frame = frames->getItem(frameIndex);
    return frame ? frame->getItem(group, element, 0) : nullptr;
}

SFElementSet* SFDicomFile::getSharedItem(std::uint16_t group, std::uint16_t element) const
{
    const SFElementSet* shared = getItem(tag::SharedFunctionalGroupsSequence, 0);
    return shared ? shared->getItem(group, element, 0) : nullptr;
}

bool SFDicomFile::getFrameData(const std::uint8_t*& bytes, std::uint64_t& length, int frameIndex) const
{
    const auto* pixels = dynamic_cast<const SFElementOBOW*>(find(tag::PixelData));
    if (!pixels || frameIndex < 0 || frameIndex >= pixels->getFrameCount())
        return false;
    const SFElementOBOW::FrameData* frame = pixels->getFrames()[static_cast<std::size_t>(frameIndex)].get();
    if (!frame->data)
        return false;
    bytes = frame->data;
    length = frame->length;
    return true;
}

bool SFDicomFile::getOverlayData(const std::uint8_t*& bytes, std::uint64_t& length, std::uint16_t group) const
{
    const SFElementBase* e = find(group, 0x3000);
    if (!e)
        return false;
    const std::uint8_t* data = *e->getValuePointer(0);
    const std::uint64_t n = e->getLength(0);
    if (!data || n == 0)
        return false;
    bytes = data;
    length = n;
    return true;
}

bool SFDicomFile::getDefaultWindow(double& centre, double& width, int frameIndex, int windowIndex) const
{
    std::string photometric;
    getStringTrim(photometric, tag::PhotometricInterpretation);
    photometric = util::trim(photometric);
    if (photometric != "MONOCHROME1" && photometric != "MONOCHROME2") {
        centre = 128;
        width = 256;
        return true;
    }
    std::string centreText, widthText;
    const SFElementSet* voi = getPerFrameItem(frameIndex, tag::FrameVOILUTSequence);
    if (!voi)
        voi = getSharedItem(tag::FrameVOILUTSequence);
    if (voi) {
        voi->getString(centreText, tag::WindowCenter);
        voi->getString(widthText, tag::WindowWidth);
    }
    if (centreText.empty() || widthText.empty()) {
        getString(centreText, tag::WindowCenter);
        getString(widthText, tag::WindowWidth);
    }
    if (centreText.empty() || widthText.empty())
        return false;
    const std::vector<std::string> centres = util::splitString(centreText, "\\");
    const std::vector<std::string> widths = util::splitString(widthText, "\\");
    if (windowIndex < 0 || static_cast<std::size_t>(windowIndex) >= std::min(centres.size(), widths.size()))
        return false;
    const double minimum = dictionary ? dictionary->minimumWindowWidth : 1.0;
    const double c = toNumber(centres[static_cast<std::size_t>(windowIndex)]);
    const double w = toNumber(widths[static_cast<std::size_t>(windowIndex)]);
    if (minimum > w)
        return false;
    centre = c;
    width = w;
    return true;
}

bool SFDicomFile::getWindowFromPixelRange(double& centre, double& width) const
{
    std::string lowText = getString(tag::SmallestPixelValueInSeries);
    std::string highText = getString(tag::LargestPixelValueInSeries);
    if (lowText.empty() || highText.empty()) {
        lowText = getString(tag::SmallestImagePixelValue);
        highText = getString(tag::LargestImagePixelValue);
    }
    if (lowText.empty() || highText.empty())
        return false;
    const double low = toNumber(lowText), high = toNumber(highText);
    if (low == high)
        return false;
    centre = (high + low) * 0.5;
    width = std::max(1.0, std::fabs(high - low));
    return true;
}

void SFDicomFile::setPixelSpacingMode(int mode)
{
    pixelSpacingMode = mode >= 1 && mode <= 8 ? mode : 0;
}

bool SFDicomFile::getPixelSpacing(double& columnSpacing, double& rowSpacing, int frameIndex) const
{
    const std::string pixel = util::trim(getString(tag::PixelSpacing));
    const std::string imager = util::trim(getString(tag::ImagerPixelSpacing));
    const double estimated = find(tag::EstimatedRadiographicMagnificationFactor)
                                 ? toNumber(getString(tag::EstimatedRadiographicMagnificationFactor))
                                 : 0.0;
    double m = estimated;
    const int mode = pixelSpacingMode;
    auto geometric = [&] {
        const double patient = toNumber(getString(tag::DistanceSourceToPatient));
        return patient == 0.0 ? 0.0 : toNumber(getString(tag::DistanceSourceToDetector)) / patient;
    };
    if (mode == 5 || mode == 6 || ((mode == 7 || mode == 8) && estimated == 0.0))
        m = geometric();

    std::string text;
    bool divide = false;
    if (mode == -1 || mode == 3) {
        text = !pixel.empty() ? pixel : imager;
    } else if (mode == 4) {
        text = !imager.empty() ? imager : pixel;
    } else if (!imager.empty() && m != 0.0) {
        text = imager;
        divide = true;
    } else if (mode == 2 || mode == 6 || mode == 8) {
        text = !imager.empty() ? imager : pixel;
    } else {
        text = !pixel.empty() ? pixel : imager;
    }

    if (text.empty()) {
        if (const SFElementSet* region = getItem(tag::SequenceOfUltrasoundRegions, 0);
            region && region->find(tag::PhysicalUnitsXDirection) && region->find(tag::PhysicalUnitsYDirection) &&
            region->getUShort(tag::PhysicalUnitsXDirection) == 3 && region->getUShort(tag::PhysicalUnitsYDirection) == 3) {
            columnSpacing = region->getDouble(tag::PhysicalDeltaX) * 10.0;
            rowSpacing = region->getDouble(tag::PhysicalDeltaY) * 10.0;
            return true;
        }
        const SFElementSet* measures = getSharedItem(tag::PixelMeasuresSequence);
        if (measures)
            text = util::trim(measures->getString(tag::PixelSpacing));
        if (text.empty() && (measures = getPerFrameItem(frameIndex, tag::PixelMeasuresSequence)) != nullptr)
            text = util::trim(measures->getString(tag::PixelSpacing));
    }
    if (text.empty())
        return false;
    const std::vector<std::string> values = util::splitString(text, "\\");
    rowSpacing = toNumber(values[0]);
    columnSpacing = values.size() > 1 ? toNumber(values[1]) : 0.0;
    if (divide) {
        rowSpacing /= m;
        columnSpacing /= m;
    }
    return true;
}

bool SFDicomFile::getPaletteLUT(std::uint8_t* table, int bits, int channel) const
{
    if (!table || bits < 1 || bits > 16 || channel < 0 || channel > 2)
        return false;
    const std::size_t n = std::size_t{1} << bits;
    std::memset(table, 0, n);
    static constexpr DicomTag descriptors[] = {tag::RedPaletteColorLookupTableDescriptor,
                                               tag::GreenPaletteColorLookupTableDescriptor,
                                               tag::BluePaletteColorLookupTableDescriptor};
    static constexpr DicomTag plainTables[] = {tag::RedPaletteColorLookupTableData,
                                               tag::GreenPaletteColorLookupTableData,
                                               tag::BluePaletteColorLookupTableData};
    static constexpr DicomTag segmentedTables[] = {tag::SegmentedRedPaletteColorLookupTableData,
                                                   tag::SegmentedGreenPaletteColorLookupTableData,
                                                   tag::SegmentedBluePaletteColorLookupTableData};
    const auto c = static_cast<std::size_t>(channel);
    const unsigned entryBits = getUShort(descriptors[c], 2);

    if (const SFElementBase* plain = find(plainTables[c])) {
        const std::uint8_t* data = *plain->getValuePointer(0);
        const std::uint64_t length = data ? plain->getLength(0) : 0;
        if (entryBits <= 8) {
            std::memcpy(table, data ? data : table, static_cast<std::size_t>(std::min<std::uint64_t>(n, length)));
            return true;
        }
        // Entries of 16 bits, little-endian in memory: their high bytes,
        // unless every high byte is 0 (8-bit values kept in words).
        const std::size_t words = static_cast<std::size_t>(std::min<std::uint64_t>(n, length / 2));
        bool anyHigh = false;
        for (std::size_t i = 0; i < words; ++i) {
            table[i] = data[2 * i + 1];
            anyHigh |= data[2 * i + 1] != 0;
        }
        if (!anyHigh)
            for (std::size_t i = 0; i < words; ++i)
                table[i] = data[2 * i];
        return true;
    }

    const SFElementBase* segmented = find(segmentedTables[c]);
    if (!segmented)
        return false;
    const std::uint8_t* data = *segmented->getValuePointer(0);
    const std::uint64_t length = data ? segmented->getLength(0) : 0;
    const bool wide = entryBits > 8;
    const std::size_t count = static_cast<std::size_t>(wide ? length / 2 : length);
    auto value = [&](std::size_t i) -> int {
        return wide ? data[2 * i] | (data[2 * i + 1] << 8) : data[i];
    };
    auto put = [&](std::size_t at, int v) { table[at] = static_cast<std::uint8_t>(wide ? v >> 8 : v); };
    std::size_t in = 0, out = 0;
    int previous = 0;
    while (out < n && count - in >= 2) {
        const int opcode = value(in);
        const int segmentLength = value(in + 1);
        in += 2;
        if (segmentLength == 0)
            continue;
        if (opcode == 0) {
            for (int k = 0; k < segmentLength && in < count; ++k, ++in) {
                previous = value(in);
                if (out < n)
                    put(out++, previous);
            }
        } else if (opcode == 1) {
            if (in >= count)
                break;
            const int end = value(in++);
            // From the previous value (not repeated) up to the end value.
            for (int k = 1; k <= segmentLength && out < n; ++k) {
                const double step = static_cast<double>(k) * (end - previous) / segmentLength;
                put(out++, previous + static_cast<int>(std::lround(step)));
            }
            previous = end;
        } else {
            return false;
        }
    }
    return true;
}

bool SFDicomFile::setStringByDictionary(std::uint16_t group, std::uint16_t element, const std::string& text)
{
    const CTagDicItem* item = dictionary ? dictionary->findTag(group, element) : nullptr;
    return setValueFromText(group, element, item ? SFVR::fromDictionary(item->vr) : SFVR::UN, text);
}
