// The small reads of the server database: linked patients, landmarks,
// stereo pairs, presentation states of a series, the server's time and the
// series added to a study since a reading time.

#include "server/ServerDB.h"

#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "server/AnnotationResultHandlers.h"
#include "model/StudyInfo.h"
#include "server/ServerDBRequest.h"
#include "server/ServerQueryHandlers.h"
#include "server/http/VMkRequester.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <cmath>
#include <memory>

namespace {

// A linked-patient read: silent false on a failure.
bool readRefPatients(VMkRequester& requester, const std::string& params, std::vector<std::string>& out)
{
    try {
        PatientRefHandler handler(out);
        ServerDB::runRequest(requester, "redevodi", params, handler, true);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void logFailure(Logger* logger, const std::string& text)
{
    if (logger)
        logger->write(Logger::kError, text);
}

int truncatedIndex(double z)
{
    const double t = std::trunc(z);
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        return 0;
    return static_cast<int>(t);
}

} // namespace

namespace ServerDB {

bool selectRefPatientIDsByList(VMkRequester* requester, const std::vector<std::string>& patientIds,
                               const std::string& extra, std::vector<std::string>& out)
{
    out.clear();
    if (!requester || patientIds.empty())
        return false;
    std::string condition = "(";
    for (std::size_t i = 0; i < patientIds.size(); ++i) {
        if (i)
            condition += " OR ";
        condition += "PatientRefInfo.Patient_ID = " + quote(patientIds[i]);
    }
    condition += ")" + extra;
    return readRefPatients(*requester, "file=SelectRefPatientIDWithPatientIDList.sql&where=" +
                                           requester->encodeValue(condition), out);
}

bool selectRefPatientIDs(VMkRequester* requester, std::vector<std::string>& out, const std::string& groupId)
{
    out.clear();
    if (!requester || groupId.empty())
        return false;
    return readRefPatients(*requester, "file=SelectRefPatientID.sql&gid=" + requester->encodeValue(groupId), out);
}

bool selectRefPatientIDsWithHospital(VMkRequester* requester, std::vector<std::string>& out,
                                     const std::string& groupId, const std::string& hospitalId)
{
    out.clear();
    if (!requester || groupId.empty() || hospitalId.empty())
        return false;
    return readRefPatients(*requester,
                           "file=SelectRefPatientIDWithHospitalCode.sql&gid=" + requester->encodeValue(groupId) +
                               "&hospitalID=" + requester->encodeValue(hospitalId),
                           out);
}

int selectLandmarkData(VMkRequester* requester, std::vector<LandmarkInfo*>& list, const std::string& examId,
                       const std::string& seriesUid, const std::string& modality)
{
    if (!requester) {
        reportNoRequester();
        return -1;
    }
    const std::string condition = "Exam_ID = " + quote(examId) + " AND (Series_Instance_UID = " + quote(seriesUid) +
                                  ") AND (Modality = " + quote(modality) + ")";
    std::vector<std::unique_ptr<LandmarkInfo>> found;
    try {
        LandmarkDataHandler handler(found);
        runRequest(*requester, "redevodi", "file=SelectLandmarkData.sql&where=" + requester->encodeValue(condition),
                   handler, false);
    } catch (const std::exception& e) {
        reportFailure(e);
        return -1;
    }
    if (found.empty())
        return 0;
    for (auto& record : found) {
        bool known = false;
        for (const LandmarkInfo* existing : list)
            if (existing && existing->sopInstanceUid == record->sopInstanceUid)
                known = true;
        if (known)
            continue;
        record->imageIndex = truncatedIndex(record->z);
        record->z = 0.0;
        list.push_back(record.release());
    }
    return 1;
}

bool selectStereo(StudyInfo* study)
{
    VMkRequester* requester = study ? study->getServer(false) : nullptr;
    if (!requester)
        return false;
    try {
        StereoResultHandler handler(*study);
        runRequest(*requester, "redevodi", "file=SelectStereo.sql&exam=" + requester->encodeValue(study->getValue(0, 0)),
                   handler, true);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void selectGSPSInfo(Logger* logger, VMkRequester* requester, const std::string& examId,
                    const std::string& seriesUid, std::vector<std::string>& out)
{
    if (!requester)
        return;
    out.clear();
    const std::string condition =
        " Exam_ID = " + quote(examId) + " AND Referenced_Series_Instance_UID = " + quote(seriesUid);
    try {
        StringListResultHandler handler(out);
        runRequest(*requester, "redevodi", "file=SelectGSPSInfo.sql&where=" + requester->encodeValue(condition),
                   handler, false);
    } catch (const std::exception& e) {
        logFailure(logger, e.what());
    }
}

bool selectCurrentTime(Logger* logger, VMkRequester* requester, std::string& time)
{
    if (!requester)
        return reportNoRequester();
    time.clear();
    try {
        SelectDateTimeResultHandler handler(time);
        runRequest(*requester, "redevodi", "file=SelectCurrentTime.sql", handler, false);
    } catch (const std::exception& e) {
        logFailure(logger, util::getMessage(msg::CurrentTimeAcquisitionFailure_3686, e.what()));
        return false;
    }
    time = util::trimRight(time);
    return true;
}

void selectCtrAutoMeasurement(Logger*, ImageInfo* image, std::vector<CtrAutoMeasurementData*>& results)
{
    StudyInfo* study = image ? image->getStudy() : nullptr;
    VMkRequester* requester = study ? study->getServer(false) : nullptr;
    if (!requester)
        return;
    if (image->isViaParentServer()) {
        requester = requester->getNext();
        if (!requester)
            return;
    }
    if (study->getSourceKind() != StudyInfo::kSourceServer)
        return;
    for (auto* r : results)
        delete r;
    results.clear();
    try {
        CtrAutoMeasResultHandler handler(results);
        runRequest(*requester, "redevodi",
                   "file=SelectCtrAutoMeasurement.sql&examID=" +
                       requester->encodeValue(quote(image->getAttr(ImageAttr::ExamId))) +
                       "&sopIUID=" + requester->encodeValue(quote(image->getAttr(ImageAttr::SopInstanceUid))),
                   handler, false);
    } catch (const std::exception&) {
        // The automatic measurement is optional: the image shows without it.
    }
}

bool selectUpdatedSeries(Logger* logger, VMkRequester* requester, const std::string& studyUid,
                         const std::string& readingTime, std::vector<std::string>& out)
{
    if (!requester)
        return false;
    try {
        StringListResultHandler handler(out);
        runRequest(*requester, "redevodi",
                   "file=SelectUpdateSeriesInfo.sql&uid=" + requester->encodeValue(studyUid) +
                       "&readingtime=" + requester->encodeValue(readingTime),
                   handler, false);
    } catch (const std::exception& e) {
        logFailure(logger, e.what());
        return false;
    }
    return true;
}

bool countUpdatedSeries(Logger* logger, VMkRequester* requester, const std::string& studyUid,
                        const std::string& readingTime, int& count, std::string& latestUpdate)
{
    if (!requester)
        return false;
    std::vector<std::string> values;
    try {
        StringListResultHandler handler(values);
        runRequest(*requester, "redevodi",
                   "file=SelectUpdateSeriesInfoCount.sql&uid1=" + requester->encodeValue(studyUid) +
                       "&readingtime=" + requester->encodeValue(readingTime) +
                       "&uid2=" + requester->encodeValue(studyUid),
                   handler, false);
    } catch (const std::exception& e) {
        logFailure(logger, e.what());
        return false;
    }
    // A reply without both values is outside the format.
    if (values.size() < 2)
        return false;
    latestUpdate = util::trim(values[0]);
    count = util::leadingInt(values[1]);
    return true;
}

} // namespace ServerDB
