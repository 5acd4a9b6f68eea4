#include "server/ImageDataRequests.h"

#include "dicom/SFDicomFile.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoLocker.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/ImageAccess.h"
#include "server/ImageAccessDicomWeb.h"
#include "server/ImageResultHandler.h"
#include "server/LocalImageAccess.h"
#include "server/XJpegResultHandler.h"
#include "server/http/VMkRequester.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

namespace {

constexpr int kKeyDateColumn = 44;
constexpr int kKeyUidColumn = 12;

// The study whose creation date and UID key the image: the matching merged
// study of a unifying study, else the image's own.
const StudyInfo* keyStudy(const StudyInfo& study)
{
    if (const StudyInfoList* merged = study.getMergedStudies()) {
        const std::string& uid = study.getValue(kKeyUidColumn, 0);
        for (const StudyInfo* s : merged->studies())
            if (s && s != &study && s->matchStudyUID(uid))
                return s;
    }
    return &study;
}

struct RequestValues {
    std::string key;
    std::string position;
    std::string disc;
    std::string language;
};

RequestValues requestValues(VMkRequester* requester, const ImageInfo& image)
{
    RequestValues v;
    const StudyInfo* study = keyStudy(*image.getStudy());
    std::string studyUid, seriesUid, sopUid;
    if (study->getSourceKind() == StudyInfo::kSourceServer) {
        studyUid = study->getValue(kKeyUidColumn, 0);
        seriesUid = image.getAttr(ImageAttr::SeriesInstanceUid);
        sopUid = image.getAttr(ImageAttr::SopInstanceUid);
    } else {
        study->getLinkedStudyUID(studyUid, false);
        seriesUid = image.getWebSeriesUID(false);
        sopUid = image.getWebInstanceUID(false);
    }
    auto encode = [&](const std::string& text) { return requester ? requester->encodeValue(text) : text; };
    v.key = "createDate=" + encode(study->getValue(kKeyDateColumn, 0)) + "&studyIUID=" + encode(studyUid) +
            "&seriesIUID=" + encode(seriesUid) + "&sopIUID=" + encode(sopUid);
    const std::string& position = image.getAttr(ImageAttr::PositionNo);
    v.position = encode(position.empty() ? std::string("0") : position);
    v.disc = "&discNo=" + encode(image.getAttr(ImageAttr::DiscNo)) + "&discSide=" + encode(image.getAttr(ImageAttr::DiscSide));
    v.language = encode(util::getLanguageCode());
    return v;
}

// The record holds a header shared with its sibling frame records.
bool hasSharedHeader(const ImageInfo& image)
{
    return image.getDicomFile() && !image.isDicomFilePrimary();
}

void requestXJpeg(Logger* logger, VMkRequester& requester, ImageInfo& image, const RequestValues& v,
                  const IDicomWebAccess& web, int readBufferSize)
{
    const std::string params = v.key + "&position=" + v.position + v.disc +
                               "&flag12=" + requester.encodeValue(image.getAttr(ImageAttr::CompressionKind)) +
                               "&wlScale=" + requester.encodeValue(image.getAttr(ImageAttr::RescaleSlope)) +
                               "&offset=" + requester.encodeValue(image.getAttr(ImageAttr::RescaleOffset)) +
                               "&matrics=" + std::to_string(web.getThumbnailSize()) +
                               "&imageType=dicom&square=true&outtable=false";
    if (logger)
        logger->write(Logger::kDebug, "request [" + params + "]");
    XJpegResultHandler handler(&requester, logger, nullptr, &image);
    handler.setOptions(requester.httpOptions(readBufferSize));
    try {
        handler.request(requester.getUrl() + "?xJpeg&" + params);
    } catch (const CHttpRequestExt::HttpRequestException& e) {
        if (logger)
            logger->write(Logger::kError, e.what());
        throw VMkReadException(e.what());
    }
}

// The instance from DICOMweb as the record's object, its pixels built.
void attachWebInstance(Logger* logger, CTagDic* dictionary, IDicomWebAccess& web, ImageInfo& image)
{
    SFDicomFile::Ptr file = web.retrieveInstance(image, dictionary, logger);
    if (!file)
        return;
    image.setAlternateDicomFile(file.get());
    if (!image.hasPixelImage() && !image.createPixelImage(logger, nullptr, 0)) {
        image.setAlternateDicomFile(nullptr);
        if (logger)
            logger->write(Logger::kError, "createByDicomIF error [" + image.getImageErrorText() + "]");
    }
}

// The header of a multi-frame record before its frame data.
void attachFrameHeader(Logger* logger, CTagDic* dictionary, VMkRequester* requester, IDicomWebAccess* web,
                       ImageInfo& image, int mode, const RequestValues& v, int readBufferSize)
{
    if (hasSharedHeader(image))
        return;
    ImageInfo* first = image.findFrame(0, true);
    if (first && first != &image && hasSharedHeader(*first)) {
        image.setAlternateDicomFile(first->getDicomFile());
        return;
    }
    const bool webInstance = web && web->canRetrieveInstance(image);
    if (image.getAttr(ImageAttr::ServerStatus) == "0" || webInstance) {
        getDicomFile(logger, dictionary, image);
        SFDicomFile::Ptr file;
        if (image.getDicomFile()) {
            file = image.getDicomFile()->clone(true);
        } else if (web) {
            file = web->retrieveInstance(image, dictionary, logger);
            if (file)
                file->removeGroup(0x7FE0);
        }
        if (!file)
            return;
        image.setAlternateDicomFile(file.get());
    } else if (requester) {
        ImageResultHandler handler(logger, dictionary, &image, mode, true, false);
        requester->request("getDicomTag", v.key + v.disc, handler, readBufferSize);
    }
    SFDicomFile* header = image.getDicomFile();
    if (header)
        shareWithSiblings(image, *header, false);
}

} // namespace

std::string imageTypeParam(const ImageInfo& image, int mode, bool flagG, bool flagL, bool flagP)
{
    std::string type(1, mode == 0 ? 'S' : mode == 1 ? 'N' : 'D');
    if (mode == 0 || mode == 1) {
        type += flagG && !image.getDicomFile() ? 'G' : '_';
        type += flagL ? 'L' : '_';
    } else {
        type += "__";
    }
    type += flagP ? 'P' : '_';
    return type;
}

bool requestAnyDicomTag(Logger* logger, CTagDic* dictionary, VMkRequester& requester, int mode, int readBufferSize,
                        ImageInfo& image)
{
    ImageInfoLocker locker(&image);
    locker.lock(true);
    if (hasSharedHeader(image))
        return true;
    ImageInfo* first = image.findFrame(0, true);
    if (first && first != &image && hasSharedHeader(*first)) {
        image.setAlternateDicomFile(first->getDicomFile());
        return true;
    }
    ImageResultHandler handler(logger, dictionary, &image, mode, true, false);
    requester.request("getAnyDicomTag", "anyPath=" + requester.encodeValue(image.getAttr(ImageAttr::StoragePath)),
                      handler, readBufferSize);
    return true;
}

void requestServerImage(Logger* logger, CTagDic* dictionary, VMkRequester* requester, ImageInfo& image, int mode,
                        bool flagG, bool flagL, bool flagP, int readBufferSize)
{
    StudyInfo* study = image.getStudy();
    if (!study)
        return;
    const bool dicomWeb = study->getSourceKind() == StudyInfo::kSourceDicomWeb;
    if (!requester && !dicomWeb)
        throw VMkReadException(util::getMessage(msg::GetRequestErrorHTTP_954));
    if (image.hasPixelImage() || (mode == 0 && image.getBitmap()))
        return;

    const int frames = image.getFrameCount();
    const std::string& path = image.getAttr(ImageAttr::StoragePath);
    if (requester && !path.empty() && (requester->isAnyPathMakeThumb() || mode == 2)) {
        const std::string anyPath = "anyPath=" + requester->encodeValue(path);
        ImageResultHandler handler(logger, dictionary, &image, 2, false, true);
        if (frames <= 1 || isOlderServer(*requester)) {
            requester->request("getAnyPath", anyPath, handler, readBufferSize);
        } else {
            requestAnyDicomTag(logger, dictionary, *requester, 2, readBufferSize, image);
            const std::string& position = image.getAttr(ImageAttr::PositionNo);
            requester->request("getAnyDicomRaw",
                               anyPath + "&position=" + requester->encodeValue(position.empty() ? "0" : position),
                               handler, readBufferSize);
        }
        return;
    }

    const RequestValues v = requestValues(requester, image);
    const std::string type = imageTypeParam(image, mode, flagG, flagL, flagP);
    IDicomWebAccess* web = dicomWeb ? dicomWebOfStudy(study) : dicomWebOfRequester(requester);
    const bool wholeImage = mode != 2 || frames < 2 || (requester && isOlderServer(*requester));
    if (wholeImage) {
        if (mode == 2 && web && web->canRetrieveInstance(image)) {
            attachWebInstance(logger, dictionary, *web, image);
            return;
        }
        if (mode == 0 && web) {
            if (web->canRetrieveThumbnail(image)) {
                web->retrieveThumbnail(image, logger);
                return;
            }
            if (web->canRetrieveThumbnailImage(image)) {
                web->retrieveThumbnailImage(image, dictionary, logger);
                return;
            }
            if (web->canSearchThumbnail(image)) {
                web->searchThumbnail(image, logger);
                return;
            }
        }
        if (!requester)
            return;
        if (mode == 0 && web && web->isXJpegThumbnail()) {
            requestXJpeg(logger, *requester, image, v, *web, readBufferSize);
            return;
        }
        ImageResultHandler handler(logger, dictionary, &image, mode, false, false);
        requester->request("getImage",
                           v.key + "&position=" + v.position + "&imageType=" + requester->encodeValue(type) + v.disc +
                               "&LANG=" + v.language,
                           handler, readBufferSize);
        return;
    }

    attachFrameHeader(logger, dictionary, requester, web, image, mode, v, readBufferSize);
    if (web && web->canRetrieveInstance(image)) {
        web->retrieveFramePixels(image, logger);
    } else if (requester) {
        std::string params = v.key + "&position=" + v.position + v.disc;
        if (flagP)
            params += "&imageType=" + requester->encodeValue(type);
        ImageResultHandler handler(logger, dictionary, &image, 0, false, false);
        requester->request("getDicomRaw", params, handler, readBufferSize);
    }
}

void loadImageData(Logger* logger, CTagDic* dictionary, VMkLocalStreamCache* cache, ImageInfo& image, int mode,
                   bool flagG, bool flagL, bool flagP, int readBufferSize, bool skipChildren)
{
    ImageInfoLocker locker(&image);
    locker.lock(true);
    const StudyInfo* study = image.getStudy();
    const int source = study ? study->getSourceKind() : 0;
    if (source == StudyInfo::kSourceServer || source == StudyInfo::kSourceDicomWeb)
        requestServerImage(logger, dictionary, imageRequester(image), image, mode, flagG, flagL, flagP, readBufferSize);
    else
        getLocalImage(logger, dictionary, cache, image, mode);
    if (skipChildren)
        return;
    for (ImageInfo* tile : image.getTiledFrames())
        if (tile && tile != &image && !tile->hasPixelImage())
            loadImageData(logger, dictionary, cache, *tile, mode, flagG, flagL, flagP, readBufferSize, false);
    if (ImageInfo* paired = image.getPairedImage(); paired && paired != &image && !paired->hasPixelImage())
        loadImageData(logger, dictionary, cache, *paired, mode, flagG, flagL, flagP, readBufferSize, false);
}

void requestImageData(Logger* logger, CTagDic* dictionary, VMkLocalStreamCache* cache, ImageInfo& image, int mode,
                      bool flagG, bool flagL, bool flagP, int readBufferSize)
{
    loadImageData(logger, dictionary, cache, image, mode, flagG, flagL, flagP, readBufferSize, false);
}
