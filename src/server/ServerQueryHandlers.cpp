#include "server/ServerQueryHandlers.h"

#include "model/ImageInfoKey.h"
#include "model/LandmarkInfo.h"
#include "model/StudyInfo.h"

namespace {

constexpr std::size_t kLandmarkColumns = 13;

// An image key of the server's stereo reply: the SOP Instance UID of a
// single-frame image.
ImageInfoKey stereoKey(const std::string& uid)
{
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
        study_.pairImages(stereoKey(first_), stereoKey(value));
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
