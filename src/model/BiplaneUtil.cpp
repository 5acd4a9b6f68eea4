#include "model/BiplaneUtil.h"

#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"
#include "model/ImageDataService.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/MovieSettings.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <exception>
#include <initializer_list>

namespace {

// A numbered message with its %s / %d places filled in order.
std::string biplaneMessage(int number, std::initializer_list<std::string> args)
{
    const std::string format = util::getMessage(static_cast<std::uint32_t>(number));
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            if (next != args.end())
                out += *next++;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

void logError(Logger* log, const std::string& message)
{
    std::string context;
    BiplaneUtil::log(log, Logger::kError, message, context);
}

// The object of the image's first record; the service answers for records
// holding none.
SFDicomFile::Ptr fetchDataSet(ImageInfo& image, void* source)
{
    ImageDataService* service = ImageDataService::instance();
    if (!service)
        return SFDicomFile::Ptr(image.getDicomFile());
    return service->fetchImageFile(nullptr, source, image, 3);
}

void pairSeries(StudyInfo* study, int index, SeriesInfo* series, void* source, Logger* log)
{
    ImageInfo* first = series->getImage(0);
    if (!first) {
        logError(log, biplaneMessage(msg::ImageOfTheSeriesIsNull_3002, {std::to_string(index), series->getValue(0, 0)}));
        return;
    }
    SFDicomFile::Ptr dataSet = fetchDataSet(*first, source);
    if (!dataSet) {
        logError(log, biplaneMessage(msg::CouldNotAcquireTagsForThe_3003, {first->getAttr(0)}));
        return;
    }
    std::string type;
    BiplaneUtil::getBiplaneType(type, dataSet.get(), log);
    if (type != BiplaneUtil::kPlaneA)
        return;
    std::string uid;
    if (BiplaneUtil::getReferencedImageUID(uid, dataSet.get(), log).empty())
        return;
    SeriesInfo* other = BiplaneUtil::findSeriesOfImage(uid, study, log);
    if (!other) {
        logError(log, biplaneMessage(msg::ForCannotFindReferencedImageSOPIUID_3004, {first->getAttr(0), uid}));
        return;
    }
    if (other->getImageCount() != series->getImageCount()) {
        logError(log, biplaneMessage(msg::BIPLANEAAndBIPLANEBContain_3005, {}));
        return;
    }
    for (int k = 0; k < series->getImageCount(); ++k) {
        ImageInfo* a = series->getImage(k);
        ImageInfo* b = other->getImage(k);
        if (a && b)
            a->setPairedImage(b, false);
    }
}

} // namespace

namespace BiplaneUtil {

void log(Logger* log, int level, const std::string& message, std::string& context)
{
    if (!log)
        return;
    context = "BiplaneUtil:" + message;
    log->write(level, context);
}

bool getBiplaneType(std::string& type, const SFElementSet* dataSet, Logger* log)
{
    type.clear();
    if (!dataSet)
        return false;
    const std::string imageType = dataSet->getString(tag::ImageType);
    std::string context;
    BiplaneUtil::log(log, Logger::kDebug, "image type=" + imageType, context);
    // The third backslash-separated value, blanks at its ends dropped.
    std::size_t start = 0;
    for (int value = 0; value < 2; ++value) {
        const auto cut = imageType.find('\\', start);
        if (cut == std::string::npos)
            return false;
        start = cut + 1;
    }
    std::string third = imageType.substr(start, imageType.find('\\', start) - start);
    const auto first = third.find_first_not_of(' ');
    third = first == std::string::npos ? std::string() : third.substr(first, third.find_last_not_of(' ') - first + 1);
    if (third != kPlaneA && third != kPlaneB)
        return false;
    type = third;
    return true;
}

bool getImageBiplaneType(std::string& type, ImageInfo* image, void* source, Logger* log)
{
    type.clear();
    if (!image || image->getFrameCount() < 2)
        return false;
    if (SFDicomFile* own = image->getDicomFile())
        return getBiplaneType(type, own, log);
    const SFDicomFile::Ptr fetched = fetchDataSet(*image, source);
    return fetched && getBiplaneType(type, fetched.get(), log);
}

std::string& getReferencedImageUID(std::string& uid, const SFElementSet* dataSet, Logger* log)
{
    uid.clear();
    if (!dataSet)
        return uid;
    const SFElementSQ* sequence = dataSet->getSequence(tag::ReferencedImageSequence);
    if (!sequence) {
        logError(log, biplaneMessage(msg::DoesNotContainReferencedImageSequence_3006, {dataSet->getString(tag::SOPInstanceUID)}));
        return uid;
    }
    const SFElementSet* item = sequence->getItemCount() > 0 ? sequence->getItem(0) : nullptr;
    if (!item) {
        logError(log, biplaneMessage(msg::HasEmptyReferencedImageSequence_3007, {dataSet->getString(tag::SOPInstanceUID)}));
        return uid;
    }
    uid = item->getString(tag::ReferencedSOPInstanceUID);
    while (!uid.empty() && (uid.back() == ' ' || uid.back() == '\0'))
        uid.pop_back();
    return uid;
}

SeriesInfo* findSeriesOfImage(const std::string& uid, StudyInfo* study, Logger* log)
{
    if (!study)
        return nullptr;
    for (int i = 0; i < study->getChildCount(); ++i) {
        SeriesInfo* series = study->getSeries(i);
        if (!series) {
            logError(log, biplaneMessage(msg::SeriesIsNull_3001, {std::to_string(i)}));
            continue;
        }
        const ImageInfo* first = series->getImage(0);
        if (!first) {
            logError(log, biplaneMessage(msg::ImageOfTheSeriesIsNull_3002, {std::to_string(i), series->getValue(0, 0)}));
            continue;
        }
        if (first->getAttr(0) == uid)
            return series;
    }
    return nullptr;
}

int setBiplanePairs(StudyInfo* study, void* source, Logger* log)
{
    if (!study)
        return 0;
    try {
        for (int i = 0; i < study->getChildCount(); ++i) {
            SeriesInfo* series = study->getSeries(i);
            if (!series) {
                logError(log, biplaneMessage(msg::SeriesIsNull_3001, {std::to_string(i)}));
                continue;
            }
            if (util::isMovieModality(series))
                pairSeries(study, i, series, source, log);
        }
    } catch (const std::exception& e) {
        logError(log, std::string("setBiplanePairs(): ") + e.what());
    } catch (const TAppException& e) {
        logError(log, std::string("setBiplanePairs(): ") + e.getMessage());
    } catch (...) {
        logError(log, "BiplaneUtil::setBiplanePairs(): unknown");
    }
    return study->getChildCount();
}

} // namespace BiplaneUtil
