#include "server/ServerQueryHandlers.h"

#include "model/ImageInfoKey.h"
#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"

namespace {

constexpr std::size_t kLandmarkColumns = 13;

// The key of the study's image that a value of the server's stereo reply
// names by its SOP Instance UID, at whatever position the image has in its
// series; position 0 when the study holds no such image.
ImageInfoKey stereoKey(const StudyInfo& study, const std::string& uid)
{
    for (int i = 0; i < study.getChildCount(); ++i)
        if (const SeriesInfo* series = study.getSeries(i))
            if (const ImageInfo* image = series->findImage(uid, {}))
                return ImageInfoKey(*image);
    return ImageInfoKey(uid, "0");
}

} // namespace

StringListResultHandler::~StringListResultHandler() = default;

void StringListResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    out_.push_back(readString(stream, length));
}

PatientRefHandler::~PatientRefHandler() = default;

SelectDateTimeResultHandler::~SelectDateTimeResultHandler() = default;

void SelectDateTimeResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    out_ = readString(stream, length);
}

StereoResultHandler::~StereoResultHandler() = default;

void StereoResultHandler::onRowBegin()
{
    column_ = 0;
    first_.clear();
}

void StereoResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    std::string value = readString(stream, length);
    if (column_ == 0)
        first_ = std::move(value);
    else if (!first_.empty())
        study_.pairImages(stereoKey(study_, first_), stereoKey(study_, value));
    ++column_;
}

LandmarkDataHandler::LandmarkDataHandler(std::vector<std::unique_ptr<LandmarkInfo>>& out) : out_(out) {}

LandmarkDataHandler::~LandmarkDataHandler() = default;

void LandmarkDataHandler::onRowBegin()
{
    row_.clear();
    inRow_ = true;
}

void LandmarkDataHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    if (!inRow_ || row_.size() >= kLandmarkColumns) {
        skipBytes(stream, length);
        return;
    }
    row_.push_back(readString(stream, length));
}

void LandmarkDataHandler::onRowEnd()
{
    if (!inRow_)
        return;
    auto record = std::make_unique<LandmarkInfo>();
    record->setFromServerRow(row_);
    out_.push_back(std::move(record));
    inRow_ = false;
}
