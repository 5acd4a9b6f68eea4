// The DICOM file's operations for objects the program builds itself: the
// JSON model reader and the image pixel module writer.

#include "dicom/DicomJsonReader.h"
#include "dicom/ModuleRecords.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/Tags.h"
#include "util/Logger.h"
#include "util/StopWatch.h"

#include <utility>

bool SFDicomFile::readJson(const std::string& jsonText, Logger* logger, const std::string& defaultTransferSyntax)
{
    util::StopWatch watch;
    SFElementSet read;
    DicomJsonReader::Meta meta;
    std::string error;
    if (!DicomJsonReader::read(jsonText, read, meta, error)) {
        if (logger)
            logger->writeFormat(Logger::kError, "analysis error: %s", error.c_str());
        return false;
    }
    clear();
    metaGroup.reset();
    syntaxInfo = nullptr;
    takeGroups(read);
    mediaStorageSOPClassUID = std::move(meta.mediaStorageSOPClassUID);
    mediaStorageSOPInstanceUID = std::move(meta.mediaStorageSOPInstanceUID);
    implementationClassUID = std::move(meta.implementationClassUID);
    implementationVersionName = std::move(meta.implementationVersionName);
    transferSyntaxUID = meta.transferSyntaxUID.empty() ? defaultTransferSyntax : meta.transferSyntaxUID;
    if (!selectTransferSyntax(logger))
        return false;
    resetCharset();
    if (logger)
        logger->writeFormat(Logger::kDebug, "analysis elapsed=%9.4f[msec]", watch.elapsedMs());
    return true;
}

void SFDicomFile::putImagePixelModule(const ImagePixelModuleInfo& info)
{
    struct Number {
        DicomTag tag;
        std::uint16_t value;
    };
    const Number numbers[] = {{tag::SamplesPerPixel, info.samplesPerPixel},
                              {tag::PhotometricInterpretation, 0},
                              {tag::Rows, info.rows},
                              {tag::Columns, info.columns},
                              {tag::BitsAllocated, info.bitsAllocated},
                              {tag::BitsStored, info.bitsStored},
                              {tag::HighBit, info.highBit},
                              {tag::PixelRepresentation, info.pixelRepresentation},
                              {tag::PlanarConfiguration, info.planarConfiguration}};
    for (unsigned bit = 0; bit < 9; ++bit) {
        if (!(info.mask & (1u << bit)))
            continue;
        if (bit == 1)
            setString(tag::PhotometricInterpretation, "CS", info.photometricInterpretation);
        else
            putUInt16(numbers[bit].tag, "US", numbers[bit].value);
    }
    if (info.mask & (1u << 9)) {
        remove(tag::PixelData);
        auto* pixels = static_cast<SFElementOBOW*>(newElementVR(tag::PixelData, "OB"));
        pixels->clearFrames();
        pixels->setValue(info.pixelData, info.pixelData ? info.pixelDataLength : 0);
        modified = true;
        setTransferSyntax(SyntaxInfo::kImplicitLittle, SyntaxInfo::kNone);
    }
}
