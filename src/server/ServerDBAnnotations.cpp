#include "server/ServerDBAnnotations.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "annotation/AntSphericalVOI.h"
#include "annotation/MeasureResult.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/AnnotationResultHandlers.h"
#include "server/ServerDB.h"
#include "server/ServerDBRequest.h"
#include "server/ServerWaitCursor.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

namespace {

const char kSpineTypes[] = " AND Annotation_Type IN ('spine','spine2')";

void deleteAll(std::vector<AnnotationExData*>& rows)
{
    for (AnnotationExData* row : rows)
        delete row;
    rows.clear();
}

void execute(VMkRequester& requester, const std::string& params)
{
    ExecSQLHandler handler;
    ServerDB::runRequest(requester, "redevodi", params, handler, false);
}

std::string spineDelete(const VMkRequester& requester, const StudyInfo& study, const char* option)
{
    return ServerDB::ParamText(requester, "deleteAnnotationExInfo_forSpine3.sql")
        .addQuoted("study_iuid", study.getValue(ServerDB::kStudyUidColumn, 0))
        .add("option", option)
        .text();
}

// The rows one server holds of the patient for the template, numbered from
// 0; false, and no rows, when its request fails.
bool readPatientRows(VMkRequester& requester, const PatientInfo& patient, const char* file, const char* option,
                     std::vector<AnnotationExData*>& rows)
{
    const std::string params = ServerDB::ParamText(requester, file)
                                   .addQuoted("patID", patient.getValue(PatientInfo::kPatientId, 0))
                                   .add("option", option)
                                   .text();
    try {
        AnnotationExResultHandler handler(rows);
        ServerDB::runRequest(requester, "redevodi", params, handler, false);
    } catch (const std::exception&) {
        deleteAll(rows);
        return false;
    }
    return true;
}

} // namespace

namespace ServerDB {

VMkRequester* imageServer(const ImageInfo& image)
{
    const StudyInfo* study = image.getStudy();
    if (!study || !study->getServer(false))
        return nullptr;
    return study->getServer(image.isViaParentServer());
}

std::string imageCondition(const std::string& seriesUid, const std::string& sopUid, const std::string& position,
                           bool positionAlways)
{
    std::string condition = " AND AnnotationExInfo.Series_Instance_UID = " + quote(seriesUid) +
                            " AND AnnotationExInfo.SOP_Instance_UID = " + quote(sopUid);
    if (positionAlways || !sopUid.empty()) {
        if (!isDecimalInteger(position))
            return {};
        condition += " AND AnnotationExInfo.Position = " + position;
    }
    return condition;
}

std::vector<VMkRequester*> patientServers(const PatientInfo& patient)
{
    std::vector<VMkRequester*> servers;
    const auto add = [&servers](VMkRequester* requester) {
        if (requester && std::find(servers.begin(), servers.end(), requester) == servers.end())
            servers.push_back(requester);
    };
    const StudyInfoList& studies = patient.getStudies();
    for (std::size_t i = 0; i < studies.size(); ++i) {
        const StudyInfo* study = studies.at(i);
        if (!study || study->getSourceKind() != 1 || !study->getServer(false))
            continue;
        add(study->getServer(false));
        if (study->isThinSlice())
            add(study->getServer(true));
    }
    return servers;
}

bool selectPatientAnnotationExInfo(PatientInfo* patient, std::vector<AnnotationExData*>& list)
{
    if (!patient)
        return false;
    bool complete = true;
    const ServerWaitCursor cursor;
    list.clear();
    static const char* const types = " AND Annotation_Type IN ('voi_sphere','spine','spine2','rect_shutter',"
                                     "'circle_shutter','polygon_shutter')";
    for (VMkRequester* requester : patientServers(*patient)) {
        // A failed server keeps nothing of its rows, so that the list holds
        // only what whole servers answered.
        std::vector<AnnotationExData*> rows;
        if (!readPatientRows(*requester, *patient, "SelectAnnotationExInfo_Patient2.sql", types, rows)) {
            complete = false;
            continue;
        }
        // Row numbers count over the whole list, as one handler would give them.
        for (AnnotationExData* row : rows) {
            row->rowIndex = static_cast<std::int32_t>(list.size());
            list.push_back(row);
        }
    }
    return complete;
}

void selectAnnotationExInfo(ImageInfo* image, const std::string& seriesUid, const std::string& sopUid,
                            const std::string& position)
{
    if (!image || !image->getStudy() || image->getStudy()->getSourceKind() != 1)
        return;
    Annotation* container = image->getAnnotation(true);
    VMkRequester* requester = imageServer(*image);
    if (!container || !requester)
        return;
    const std::string where = imageCondition(seriesUid, sopUid, position, false);
    if (where.empty())
        return;
    const StudyInfo& study = *image->getStudy();
    const std::string params = ParamText(*requester, "SelectAnnotationExInfo2.sql")
                                   .addQuoted("patID", study.getValue(kStudyPatientIdColumn, 0))
                                   .addQuoted("studyID", study.getValue(kStudyUidColumn, 0))
                                   .add("option", where + " AND Annotation_Type = 'voi_sphere'")
                                   .text();
    std::vector<AnnotationExData*> rows;
    try {
        AnnotationExResultHandler handler(rows);
        runRequest(*requester, "redevodi", params, handler, false);
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    for (AnnotationExData* row : rows) {
        std::unique_ptr<AnnotationExData> owned(row);
        AntObject* object = container->loadObject(row->data, "VOI", row->authorId);
        if (!object)
            continue;
        object->setAuthor(row->authorId);
        auto* voi = dynamic_cast<AntSphericalVOI*>(object);
        if (!voi)
            continue;
        voi->setGuid(row->guid);
        voi->setStored(true);
        voi->setVoiNumber(row->rowIndex);
        if (MeasureResult* measure = voi->createMeasure(nullptr, true))
            measure->loadValues(row->data, "VOI");
        voi->attachToImage(image);
        voi->setModified(false);
    }
}

void selectSpineAnnotationExInfo(ImageInfo* image, std::vector<AnnotationExData*>& list)
{
    if (!image || !image->getStudy() || image->getStudy()->getSourceKind() != 1)
        return;
    VMkRequester* requester = imageServer(*image);
    if (!requester)
        return;
    list.clear();
    const std::string where =
        imageCondition(image->getAttr(ImageAttr::SeriesInstanceUid), image->getAttr(ImageAttr::SopInstanceUid),
                       image->getAttr(ImageAttr::PositionNo), true);
    if (where.empty())
        return;
    const std::string params = ParamText(*requester, "SelectAnnotationExInfo_forSpine3.sql")
                                   .addQuoted("studyID", image->getStudy()->getValue(ServerDB::kStudyUidColumn, 0))
                                   .add("option", kSpineTypes + where)
                                   .text();
    try {
        AnnotationExResultHandler handler(list);
        runRequest(*requester, "redevodi", params, handler, false);
    } catch (const std::exception&) {
        // What arrived stays in the list.
    }
}

void selectPatientSpineAnnotationExInfo(PatientInfo* patient, std::map<int, std::vector<AnnotationExData*>>& map)
{
    if (!patient)
        return;
    map.clear();
    int key = 0;
    for (VMkRequester* requester : patientServers(*patient)) {
        std::vector<AnnotationExData*> rows;
        if (readPatientRows(*requester, *patient, "SelectAnnotationExInfo_Patient_forSpine.sql", kSpineTypes, rows))
            map[key++] = std::move(rows);
    }
}

bool insertAnnotationExInfo(const std::string& userId, const std::string& type, const std::string& section,
                            StudyInfo* study, int viewMode, ImageInfo* image, AntObject* annotation,
                            const std::string& guid)
{
    if (!study || !image || !annotation)
        return false;
    VMkRequester* requester = study->getServer(image->isViaParentServer());
    const bool own = viewMode == 0;
    if (!requester || (own && !isDecimalInteger(image->getAttr(ImageAttr::PositionNo))))
        return false;
    IniFileManager ini;
    ini.setText(section, "TYPE", annotation->getTypeName().c_str());
    annotation->save(ini, section);
    if (const MeasureResult* measure = annotation->createMeasure(image, false))
        measure->saveValues(ini, section);
    const std::string params = ParamText(*requester, "InsertAnnotationExInfo2.sql")
                                   .addEscaped("guid", guid)
                                   .addEscaped("patientID", study->getValue(ServerDB::kStudyPatientIdColumn, 0))
                                   .addEscaped("viewMode", std::to_string(viewMode))
                                   .addEscaped("studyIUID", study->getValue(ServerDB::kStudyUidColumn, 0))
                                   .addEscaped("seriesIUID", image->getAttr(ImageAttr::SeriesInstanceUid))
                                   .addEscaped("sopIUID", own ? image->getAttr(ImageAttr::SopInstanceUid) : "")
                                   .addEscaped("position", own ? image->getAttr(ImageAttr::PositionNo) : "")
                                   .addEscaped("type", type)
                                   .addEscaped("andData", ini.toText())
                                   .addEscaped("userID", userId)
                                   .text();
    try {
        execute(*requester, params);
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return true;
}

bool saveSpineAnnotationExInfo(Logger* logger, StudyInfo* study, ImageInfo* image, const std::string& userId,
                               const std::string& data)
{
    if (!study || !image || !study->getServer(false))
        return false;
    VMkRequester* target = study->getServer(image->isViaParentServer());
    if (!target || !isDecimalInteger(image->getAttr(ImageAttr::PositionNo)))
        return false;
    // The other server of a thin-slice study keeps no labels of its own.
    VMkRequester* other = nullptr;
    if (target != study->getServer(false))
        other = study->getServer(false);
    else if (study->isThinSlice())
        other = study->getServer(true);
    const std::string guid = newGuid();
    int step = 0;
    try {
        execute(*target, spineDelete(*target, *study, " AND Annotation_Type IN ('spine')"));
        step = 1;
        execute(*target, ParamText(*target, "UpdateAnnotationExInfo2.sql")
                             .addEscaped("guid", guid)
                             .addEscaped("patientID", study->getValue(ServerDB::kStudyPatientIdColumn, 0))
                             .addEscaped("viewMode", "0")
                             .addEscaped("studyIUID", study->getValue(ServerDB::kStudyUidColumn, 0))
                             .addEscaped("seriesIUID", image->getAttr(ImageAttr::SeriesInstanceUid))
                             .addEscaped("sopIUID", image->getAttr(ImageAttr::SopInstanceUid))
                             .addEscaped("position", image->getAttr(ImageAttr::PositionNo))
                             .addEscaped("type", "spine2")
                             .addEscaped("andData", data)
                             .addEscaped("userID", userId)
                             .text());
        step = 2;
        if (other)
            execute(*other, spineDelete(*other, *study, kSpineTypes));
    } catch (const std::exception& e) {
        const int message = step == 1 ? msg::UnableToSaveTheSpineLabel_1019 : msg::UnableToDeleteTheSpineLabel_1021;
        ServerDB::logText(logger, Logger::kError, util::getMessage(message, e.what()));
        return false;
    }
    ServerDB::logText(logger, Logger::kDebug, util::getMessage(msg::TheSpineLabelIsSavedInto_1020));
    return true;
}

bool deleteAnnotationExInfo(PatientInfo* patient, const std::string& studyUid, const std::string& guid)
{
    StudyInfo* study = patient ? patient->findStudyByUID(studyUid) : nullptr;
    if (!study || study->getSourceKind() != 1 || !study->getServer(false))
        return false;
    std::vector<VMkRequester*> requesters{study->getServer(false)};
    if (study->isThinSlice() && study->getServer(true))
        requesters.push_back(study->getServer(true));
    try {
        for (VMkRequester* requester : requesters)
            execute(*requester, ParamText(*requester, "deleteAnnotationExInfo2.sql")
                                    .addQuoted("guid", guid)
                                    .addQuoted("patientID", study->getValue(ServerDB::kStudyPatientIdColumn, 0))
                                    .text());
    } catch (const std::exception& e) {
        return reportFailure(e);
    }
    return true;
}

bool deleteSpineAnnotationExInfo(Logger* logger, ImageInfo* image)
{
    StudyInfo* study = image ? image->getStudy() : nullptr;
    if (!study || !study->getServer(false))
        return false;
    std::vector<VMkRequester*> requesters{study->getServer(false)};
    if (study->isThinSlice()) {
        if (!study->getServer(true))
            return false;
        requesters.push_back(study->getServer(true));
    }
    try {
        for (VMkRequester* requester : requesters)
            execute(*requester, spineDelete(*requester, *study, " AND Annotation_Type IN ('spine', 'spine2')"));
    } catch (const std::exception& e) {
        ServerDB::logText(logger, Logger::kError, util::getMessage(msg::UnableToDeleteTheSpineLabel_1021, e.what()));
        return false;
    }
    ServerDB::logText(logger, Logger::kDebug, util::getMessage(msg::TheSpineLabelIsDeletedFrom_1022));
    return true;
}

void selectAnnotationUsers(PatientInfo* patient, std::map<std::string, std::vector<std::string>>& imageUsers,
                           std::map<std::string, std::string>& userNames)
{
    if (!patient)
        return;
    imageUsers.clear();
    const std::string& patientId = patient->getValue(PatientInfo::kPatientId, 0);
    std::vector<AnnotationUserData*> rows;
    for (VMkRequester* requester : patientServers(*patient)) {
        const bool common = requester->isMainServer() && isUseCommonDB();
        const std::string params =
            common ? ParamText(*requester, "SelectAntUserCommon.sql").addEscaped("patID", patientId).text()
                   : ParamText(*requester, "SelectAntUser3.sql")
                         .addQuoted("patID", patientId)
                         .addQuoted("patID", patientId)
                         .text();
        std::vector<AnnotationUserData*> answered;
        try {
            AnnotationUserResultHandler handler(answered);
            runRequest(*requester, common ? "redevodi_common" : "redevodi", params, handler, false);
        } catch (const std::exception&) {
            // That server is left out as a whole.
            for (AnnotationUserData* row : answered)
                delete row;
            continue;
        }
        rows.insert(rows.end(), answered.begin(), answered.end());
    }
    for (AnnotationUserData* row : rows) {
        std::unique_ptr<AnnotationUserData> owned(row);
        if (!userNames.count(row->userId))
            userNames[row->userId] = row->userId == "JRV_ANNOTATION_UNKNOWN_USERID" ? "Unknown user" : row->userName;
        std::vector<std::string>& users = imageUsers[row->text2 + "," + row->text3];
        if (std::find(users.begin(), users.end(), row->userId) == users.end())
            users.push_back(row->userId);
    }
}

} // namespace ServerDB
