#include "server/ServerDB.h"

#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/ImageAccess.h"
#include "server/SeriesImageResultHandler.h"
#include "server/ServerDBRequest.h"
#include "server/http/VMkRequester.h"

namespace ServerDB {

namespace {

std::string seriesImageParams(VMkRequester& requester, bool variant, const std::string& key, const std::string& where)
{
    return std::string(variant ? "file=SelectSeriesImage19a.sql" : "file=SelectSeriesImage19.sql") +
           "&key=" + requester.encodeValue(key) + "&where=" + requester.encodeValue(where);
}

bool fillImage(VMkRequester& requester, ImageInfo& image, const std::string& uid)
{
    SeriesImageResultHandler handler(&image);
    runRequest(requester, "redevodi",
               seriesImageParams(requester, false, "ImageInfo.SOP_Instance_UID = " + quote(uid), std::string()), handler,
               true);
    return true;
}

} // namespace

bool selectSeriesImages(CTagDic* dictionary, StudyInfo* study, bool thinSlice, bool variant,
                        const std::string& extra, const std::function<void(ImageInfo*)>& callback)
{
    if (!study)
        return false;
    if (const StudyInfoList* merged = study->getMergedStudies(); merged && merged->size() > 0) {
        for (StudyInfo* part : merged->studies()) {
            if (!part || part == study)
                continue;
            if (!selectSeriesImages(dictionary, part, thinSlice, variant, extra, {}))
                return false;
            for (int i = 0; i < part->getChildCount(); ++i) {
                auto* source = dynamic_cast<SeriesInfo*>(part->getChild(static_cast<unsigned>(i)));
                if (!source)
                    continue;
                SeriesInfo* copy = source->clone(study);
                copy->appendImageCopies(source->getImageList());
                study->addChild(copy);
            }
        }
        return true;
    }
    VMkRequester* requester = study->getServer(thinSlice);
    if (!requester)
        return reportNoRequester();
    std::string key;
    if (study->getSourceKind() == StudyInfo::kSourceStandIn)
        study->getLinkedStudyUID(key, false);
    else
        key = study->getValue(12, 0);
    if (key.empty())
        return false;
    SeriesImageResultHandler handler(study, thinSlice);
    try {
        runRequest(*requester, "redevodi",
                   seriesImageParams(*requester, variant, "StudyInfo.Study_Instance_UID = " + quote(key), extra),
                   handler, true);
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    for (ImageInfo* image : handler.getPostProcessList()) {
        bool ok = false;
        try {
            ok = getDicomFile(nullptr, dictionary, *image);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok && callback) {
            callback(image);
            try {
                getDicomFile(nullptr, dictionary, *image);
            } catch (const std::exception&) {
            }
        }
    }
    return true;
}

bool selectImageByUID(ImageInfo* image)
{
    VMkRequester* requester = image && image->getStudy() ? image->getStudy()->getServer(false) : nullptr;
    if (!requester)
        return reportNoRequester();
    try {
        return fillImage(*requester, *image, image->getAttr(ImageAttr::SopInstanceUid));
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
}

bool reloadImage(ImageInfo* image, const std::string& uid, bool thinSlice)
{
    VMkRequester* requester = image && image->getStudy() ? image->getStudy()->getServer(thinSlice) : nullptr;
    if (!requester)
        return false;
    try {
        fillImage(*requester, *image, uid);
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    return image->getAttr(ImageAttr::SopInstanceUid) == uid;
}

} // namespace ServerDB
