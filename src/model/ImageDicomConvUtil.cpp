#include "model/ImageDicomConvUtil.h"

#include "dicom/PrivateTags.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "settings/MovieSettings.h"
#include "util/DateUtil.h"
#include "util/FileUtil.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

struct ReserveTags {
    std::mutex mutex;
    bool read = false;
    std::array<std::optional<DicomTag>, 5> tags;
};

ReserveTags& reserveTags()
{
    static ReserveTags instance;
    return instance;
}

// "gggg,eeee": four hexadecimal digits, a comma, four.
std::optional<DicomTag> parseReserveTag(std::string_view text)
{
    if (text.size() != 9 || text[4] != ',')
        return std::nullopt;
    const auto hex = [](std::string_view part, std::uint16_t& out) {
        unsigned value = 0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), value, 16);
        out = std::uint16_t(value);
        return r.ec == std::errc() && r.ptr == part.data() + part.size() &&
               std::all_of(part.begin(), part.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    };
    DicomTag t{};
    if (!hex(text.substr(0, 4), t.group) || !hex(text.substr(5, 4), t.element))
        return std::nullopt;
    return t;
}

void takeReserveSettings(ReserveTags& reserve, const IniFile* common)
{
    reserve.read = true;
    reserve.tags.fill(std::nullopt);
    if (!common)
        return;
    for (std::size_t i = 0; i < reserve.tags.size(); ++i) {
        const std::string key = "RESERVE" + std::to_string(i + 1);
        const std::string value = util::trim(common->getValue("LOCALDB", key, ""));
        if (value.empty())
            continue;
        reserve.tags[i] = parseReserveTag(value);
        if (!reserve.tags[i])
            std::fprintf(stderr, "LOCALDB %s: \"%s\" is not gggg,eeee; the column is not read\n", key.c_str(),
                         value.c_str());
    }
}

std::array<std::optional<DicomTag>, 5> currentReserveTags()
{
    ReserveTags& reserve = reserveTags();
    const std::lock_guard lock(reserve.mutex);
    if (!reserve.read) {
        IniFileManager common;
        const std::string path = FileUtil::toAbsolutePath("QXCommon.ini");
        takeReserveSettings(reserve, common.openFile(path.c_str(), 1) ? &common : nullptr);
    }
    return reserve.tags;
}

// A four-character time (HHMM) with its seconds.
std::string withSeconds(std::string time)
{
    if (time.size() == 4)
        time += "00";
    return time;
}

std::string raw(SFDicomFile& file, DicomTag t)
{
    return util::trimRight(file.getString(t));
}

std::string text(SFDicomFile& file, DicomTag t)
{
    return util::trimRight(file.getString(t, file.getCharsetConverter()));
}

std::string itemText(const SFElementSet* item, DicomTag t, MultibyteCtrl* converter = nullptr)
{
    return item ? util::trimRight(item->getString(t, converter)) : std::string();
}

} // namespace

void ImageDicomConvUtil::readReserveSettings(const IniFile* common)
{
    ReserveTags& reserve = reserveTags();
    const std::lock_guard lock(reserve.mutex);
    takeReserveSettings(reserve, common);
}

void ImageDicomConvUtil::clearReserveSettings()
{
    ReserveTags& reserve = reserveTags();
    const std::lock_guard lock(reserve.mutex);
    reserve.read = false;
    reserve.tags.fill(std::nullopt);
}

void ImageDicomConvUtil::readStudyRecord(SFDicomFile& file, StudyInfo& study)
{
    MultibyteCtrl* converter = file.getCharsetConverter();
    study.setValueString(1, text(file, tag::PatientID));
    study.setPatientName(converter, util::trimRight(file.getString(tag::PatientName)).c_str());
    study.setValueString(8, raw(file, tag::PatientSex));
    study.setValueString(9, raw(file, tag::PatientBirthDate));
    study.setValueString(11, raw(file, tag::PatientAge));
    study.setValueString(12, raw(file, tag::StudyInstanceUID));

    if (study.getSourceKind() == 6) {
        const SFElementSet* step = file.getItem(tag::ScheduledProcedureStepSequence, 0);
        study.setValueString(13, itemText(step, tag::ScheduledProcedureStepStartDate));
        study.setValueString(14, withSeconds(itemText(step, tag::ScheduledProcedureStepStartTime)));
        study.setValueString(27, itemText(step, tag::Modality));
    } else {
        study.setValueString(13, raw(file, tag::StudyDate));
        study.setValueString(14, withSeconds(raw(file, tag::StudyTime)));
        std::string modality = raw(file, tag::Modality);
        if (modality.empty())
            modality = raw(file, tag::ModalitiesInStudy);
        study.setValueString(27, modality);
    }

    study.setValueString(2, raw(file, tag::AccessionNumber));
    study.setValueString(3, raw(file, tag::StudyID));
    study.setValueString(15, text(file, tag::RequestingService));
    study.setValueString(16, text(file, tag::RequestingPhysician));

    const std::vector<std::string> performing = util::splitString(text(file, tag::PerformingPhysicianName), "\\");
    if (!performing.empty())
        study.setValueString(25, util::trimRight(performing[0]));
    if (performing.size() > 1)
        study.setValueString(26, util::trimRight(performing[1]));
    study.setValueString(17, text(file, tag::ReferringPhysicianName));
    const std::vector<std::string> reading = util::splitString(text(file, tag::NameOfPhysiciansReadingStudy), "\\");
    for (std::size_t i = 0; i < reading.size() && i < 7; ++i)
        study.setValueString(18 + int(i), util::trimRight(reading[i]));

    const auto reserve = currentReserveTags();
    for (std::size_t i = 0; i < reserve.size(); ++i)
        if (reserve[i])
            study.setValueString(100 + int(i), raw(file, *reserve[i]));

    study.setValueString(28, raw(file, tag::BodyPartExamined));
    study.setValueString(43, text(file, tag::ManufacturerModelName));
    study.setValueString(31, raw(file, tag::PatientSize));
    study.setValueString(32, raw(file, tag::PatientWeight));
    study.setValueString(33, text(file, tag::InstitutionName));
    study.setValueString(34, text(file, tag::InstitutionalDepartmentName));
    study.setValueString(36, text(file, tag::OtherPatientIDs));
    study.setValueString(10, text(file, tag::PatientComments));
    study.setValueString(77, text(file, tag::StudyDescription));
    study.setValueString(41, text(file, tag::Manufacturer));
    study.setValueString(42, text(file, tag::SoftwareVersions));
    study.setValueString(37, raw(file, tag::StationName));
    study.setValueString(98, text(file, privtag::OrderBodyPart));

    study.completeColumns();

    if (study.getSourceKind() == StudyInfo::kSourceQuery) {
        study.setValueString(39, raw(file, tag::RetrieveAETitle));
        study.setValueString(46, raw(file, tag::NumberOfStudyRelatedSeries));
        study.setValueString(47, raw(file, tag::NumberOfStudyRelatedInstances));
    }
}

void ImageDicomConvUtil::readSeriesRecord(SFDicomFile& file, SeriesInfo& series)
{
    series.setValueString(0, raw(file, tag::SeriesInstanceUID));
    series.setValueString(2, raw(file, tag::BodyPartExamined));
    series.setValueString(8, text(file, tag::SeriesDescription));
    series.setValueString(9, raw(file, tag::SeriesDate));
    const std::string time = withSeconds(raw(file, tag::SeriesTime));
    series.setValueString(10, time);
    series.setValueString(21, util::formatTime(time, true));
    series.setValueString(3, raw(file, tag::Modality));
    series.setValueString(4, text(file, tag::ProtocolName));
    series.setValueString(1, raw(file, tag::SeriesNumber));
    const std::string thickness = raw(file, tag::SliceThickness);
    if (!thickness.empty()) {
        const double value = ImageParam::leadingNumber(thickness.c_str());
        if (value > 0)
            series.setValueString(14, util::formatG(value) + " mm");
    }
    const StudyInfo* study = series.getStudy();
    if (study && study->getSourceKind() == StudyInfo::kSourceQuery)
        series.setValueString(15, raw(file, tag::NumberOfSeriesRelatedInstances));
}

void ImageDicomConvUtil::readImageRecord(SFDicomFile& file, SeriesInfo* series, ImageInfo& image,
                                         bool keepFramesTogether)
{
    MultibyteCtrl* converter = file.getCharsetConverter();
    const auto put = [&](ImageAttr slot, DicomTag t) { image.setAttrString(slot, raw(file, t)); };
    const auto putText = [&](ImageAttr slot, DicomTag t) { image.setAttrString(slot, text(file, t)); };
    put(ImageAttr::SopInstanceUid, tag::SOPInstanceUID);
    put(ImageAttr::SopClassUid, tag::SOPClassUID);
    put(ImageAttr::InstanceNumber, tag::InstanceNumber);
    put(ImageAttr::AcquisitionNumber, tag::AcquisitionNumber);
    put(ImageAttr::ScanOptions, tag::ScanOptions);
    put(ImageAttr::SliceThickness, tag::SliceThickness);
    put(ImageAttr::PatientOrientation, tag::PatientOrientation);
    put(ImageAttr::ImagePosition, tag::ImagePositionPatient);
    std::string orientation = raw(file, tag::ImageOrientation);
    if (orientation.empty())
        orientation = raw(file, tag::ImageOrientationPatient);
    image.setAttrString(ImageAttr::ImageOrientation, orientation);
    put(ImageAttr::RepetitionTime, tag::RepetitionTime);
    put(ImageAttr::EchoTime, tag::EchoTime);
    put(ImageAttr::ScanningSequence, tag::ScanningSequence);
    put(ImageAttr::FlipAngle, tag::FlipAngle);
    put(ImageAttr::SliceLocation, tag::SliceLocation);
    put(ImageAttr::AcquisitionTime, tag::AcquisitionTime);
    put(ImageAttr::ImageTime, tag::ContentTime);
    putText(ImageAttr::ImageComments, tag::ImageComments);
    putText(ImageAttr::StudyDescription, tag::StudyDescription);
    put(ImageAttr::ContentDate, tag::ContentDate);
    put(ImageAttr::ContentTime, tag::ContentTime);
    put(ImageAttr::CompletionFlag, tag::CompletionFlag);
    putText(ImageAttr::CompletionFlagDescription, tag::CompletionFlagDescription);
    if (const SFElementSet* conceptItem = file.getItem(tag::ConceptNameCodeSequence, 0)) {
        image.setAttrString(ImageAttr::ConceptCodeValue, itemText(conceptItem, tag::CodeValue));
        image.setAttrString(ImageAttr::ConceptCodeMeaning, itemText(conceptItem, tag::CodeMeaning, converter));
    }

    if (series) {
        image.inheritSeriesAttrs(*series, true);
        if (util::isMovieModality(series))
            image.setAttrString(ImageAttr::ProtocolName, raw(file, tag::ProtocolName));
    } else {
        put(ImageAttr::SeriesNumber, tag::SeriesNumber);
        put(ImageAttr::SeriesInstanceUid, tag::SeriesInstanceUID);
        put(ImageAttr::BodyPartExamined, tag::BodyPartExamined);
        put(ImageAttr::Modality, tag::Modality);
        putText(ImageAttr::ProtocolName, tag::ProtocolName);
        putText(ImageAttr::SeriesDescription, tag::SeriesDescription);
        put(ImageAttr::SeriesDate, tag::SeriesDate);
        const std::string time = withSeconds(raw(file, tag::SeriesTime));
        image.setAttrString(ImageAttr::SeriesTime, time);
        image.setAttrString(ImageAttr::SeriesTimeText, util::formatTime(time, true));
    }

    // The record holds the object and reads its parameters and the
    // supplementary attributes.
    image.setDicomFile(&file, true);

    const int claimed = std::max(1, std::atoi(raw(file, tag::NumberOfFrames).c_str()));
    image.setFrameCount(claimed);
    image.completeAttributes();

    if (!series)
        return;
    series->addImage(&image);
    if (keepFramesTogether || claimed <= 1)
        return;
    // Only the frames the Pixel Data holds get records: a few bytes may
    // claim two billion frames.
    const int present = std::max(1, image.getFramesPresent());
    const int frames = std::min(claimed, present);
    if (frames < claimed)
        std::fprintf(stderr, "readImageRecord: SOP Instance %s claims %d frames, its pixel data holds %d\n",
                     image.getAttr(ImageAttr::SopInstanceUid).c_str(), claimed, frames);
    for (int j = 1; j < frames; ++j) {
        ImageInfo* frame = image.createFrameRecord(j);
        frame->readDicomParameters(file, true);
        frame->completeAttributes();
        series->addImage(frame);
    }
}
