#include "server/SeriesImageResultHandler.h"

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/MovieSettings.h"
#include "settings/profile/MammoImageClasses.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

namespace {
constexpr int kSeriesColumns = 13;
constexpr const char* kBreastTomosynthesisClass = "1.2.840.10008.5.1.4.1.1.13.1.3";
} // namespace

SeriesImageResultHandler::SeriesImageResultHandler(StudyInfo* study, bool thinSlice)
    : study(study), thinSlice(thinSlice)
{
}

SeriesImageResultHandler::SeriesImageResultHandler(ImageInfo* target) : image(target), target(target) {}

SeriesImageResultHandler::~SeriesImageResultHandler() = default;

void SeriesImageResultHandler::onBegin()
{
    series = nullptr;
    ownSeries.reset();
    sameSeries = false;
    if (study)
        image = nullptr;
}

void SeriesImageResultHandler::onRowBegin()
{
    column4.clear();
    column = 0;
}

void SeriesImageResultHandler::onColumn(VMkStream& stream, std::uint32_t length)
{
    if (column >= kMaxColumns)
        throw VMkReadException(util::getMessage(msg::TooMuchColumn_951));
    buffer = readString(stream, length);
    if (column < kSeriesColumns)
        onSeriesColumn(column, buffer);
    else
        onImageColumn(column - kSeriesColumns, buffer);
    ++column;
}

void SeriesImageResultHandler::onSeriesColumn(int n, const std::string& text)
{
    if (n == 4)
        column4 = text;
    if (n == 0) {
        if (series && series->getValue(0, 0) == text) {
            sameSeries = true;
            return;
        }
        if (study) {
            series = new SeriesInfo(study, thinSlice);
            series->setValueString(0, text);
            study->addChild(series);
            if (thinSlice)
                study->setSeriesLoaded(true);
        } else {
            ownSeries = std::make_unique<SeriesInfo>(nullptr, thinSlice);
            series = ownSeries.get();
            series->setValueString(0, text);
        }
        sameSeries = false;
        return;
    }
    if (!sameSeries && series)
        series->setValueString(n, text);
}

void SeriesImageResultHandler::onImageColumn(int slot, const std::string& text)
{
    if (study) {
        if (!series)
            return;
        if (!image) {
            image = new ImageInfo(study, thinSlice, false);
            series->addImage(image);
        }
    }
    if (!image)
        return;
    image->setAttr(slot, text.c_str());
    if (slot == static_cast<int>(ImageAttr::ServerProtocolName) && series && series->getValue(4, 0).empty())
        series->setValueString(4, image->getAttr(ImageAttr::ServerProtocolName));
}

bool SeriesImageResultHandler::needsHeader(const ImageInfo& record) const
{
    if (util::isMammographyImage(record))
        return true;
    if (!util::isTomosynthesisImage(record))
        return false;
    if (record.getAttr(ImageAttr::SopClassUid) == kBreastTomosynthesisClass)
        return record.getAttr(ImageAttr::PositionNo) == "0";
    return series && series->getImageCount() == 1;
}

void SeriesImageResultHandler::onRowEnd()
{
    if (image && series) {
        image->inheritSeriesAttrs(*series, true);
        if (util::isMovieImage(image))
            image->setAttrString(ImageAttr::ProtocolName, image->getAttr(ImageAttr::ServerProtocolName));
        image->completeAttributes();
        if (needsHeader(*image))
            postProcess.push_back(image);
    }
    if (study) {
        image = nullptr;
    } else {
        ownSeries.reset();
        series = nullptr;
    }
    column4.clear();
}

void SeriesImageResultHandler::onEnd()
{
    if (study)
        study->updateSeriesSummary();
}
