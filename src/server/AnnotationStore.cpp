#include "server/AnnotationStore.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/LoginView.h"
#include "model/StudyInfo.h"
#include "server/AnnotationResultHandlers.h"
#include "server/ServerDB.h"
#include "server/ServerDBAnnotations.h"
#include "server/ServerDBRequest.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "server/http/VMkRequesterAsync.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <exception>
#include <memory>

namespace {

const char kAnnotationSection[] = "ANNOTATION";
const char kRoiSection[] = "PERFUSIONANALYSIS_ROITATION";
const char kShutterTypes[] = " AND Annotation_Type IN ('rect_shutter','circle_shutter','polygon_shutter')";
const char kShutterNotSaved[] = "シャッターをDBに保存できません：%s";

std::string userOf(const LoginView* login)
{
    return login ? login->getUserId() : std::string();
}

std::string withText(const char* format, const std::string& text)
{
    std::string result(format);
    const std::size_t at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, text);
    return result;
}

// The image's server for a save; a thin-slice image without the chained
// requester logs the operation's message (format) with message 954.
VMkRequester* saveTarget(Logger* logger, const ImageInfo& image, const std::string& format)
{
    const StudyInfo* study = image.getStudy();
    if (!study || !study->getServer(false))
        return nullptr;
    VMkRequester* target = ServerDB::imageServer(image);
    if (!target)
        ServerDB::logText(logger, Logger::kError, withText(format.c_str(), util::getMessage(msg::GetRequestErrorHTTP_954)));
    return target;
}

std::string saveFormat(int message)
{
    return util::getMessage(message, "%s");
}

// Rows of the extended or the notes table as the record's rows.
template<typename Row>
std::vector<ImageInfo::AnnotationRow> recordRows(std::vector<Row*>& rows)
{
    std::vector<ImageInfo::AnnotationRow> out;
    for (Row* row : rows) {
        std::unique_ptr<Row> owned(row);
        ImageInfo::AnnotationRow record;
        auto ini = std::make_unique<IniFileManager>();
        const std::string text = row->data.toText();
        ini->parseText(text.data(), static_cast<int>(text.size()));
        record.ini = std::move(ini);
        record.userId = row->authorId;
        out.push_back(std::move(record));
    }
    rows.clear();
    return out;
}

// The image keys that putAnnotation and putPresentation send first.
ServerDB::ParamText imageKeys(const VMkRequester& requester, const StudyInfo& study, const ImageInfo& image,
                              std::string& plain)
{
    ServerDB::ParamText params(requester);
    const std::pair<const char*, std::string> values[] = {
        {"createDate", study.getValue(ServerDB::kStudyCreateDateColumn, 0)},
        {"studyIUID", study.getValue(ServerDB::kStudyUidColumn, 0)},
        {"seriesIUID", image.getAttr(ImageAttr::SeriesInstanceUid)},
        {"sopIUID", image.getAttr(ImageAttr::SopInstanceUid)},
        {"position", image.getAttr(ImageAttr::PositionNo)},
        {"discNo", image.getAttr(ImageAttr::DiscNo)},
        {"discSide", image.getAttr(ImageAttr::DiscSide)},
    };
    for (const auto& [key, value] : values) {
        params.add(key, value);
        plain += std::string(plain.empty() ? "" : "&") + key + "=" + value;
    }
    return params;
}

} // namespace

namespace AnnotationStore {

bool putAnnotation(Logger* logger, ImageInfo* image, const LoginView* login, bool cratioOnly,
                   std::vector<AntObject*>* ratios, const IniFile& settings, bool userManagement)
{
    if (!image)
        return false;
    const std::string user = userOf(login);
    IniFileManager ini;
    if (!image->saveAnnotations(ini, cratioOnly, 1, userManagement ? user : std::string(), ratios))
        return false;
    const StudyInfo* study = image->getStudy();
    VMkRequester* requester = saveTarget(logger, *image, saveFormat(msg::CannotSaveAnnotationToDB_261));
    if (!requester)
        return false;
    const VMkRequesterAsync::Timeouts t = VMkRequesterAsync::readTimeouts(settings);
    VMkRequesterAsync async(requester, logger, t.timeout, t.connect, t.send, t.receive);
    async.setRunsOnCaller(true);

    const bool hasData = ini.getInt(kAnnotationSection, "COUNT", 0, 0, 0) > 0 ||
                         ini.getInt(kRoiSection, "COUNT", 0, 0, 0) > 0;
    const std::string data = hasData ? ini.toText() : std::string();
    std::string plain;
    ServerDB::ParamText params = imageKeys(*requester, *study, *image, plain);
    const std::string examId = image->getAttr(ImageAttr::ExamId);
    const std::string management = userManagement ? "1" : "0";
    params.add("examID", examId).add("userID", user).add("userManagement", management).addEscaped("data", data);
    plain += "&examID=" + examId + "&userID=" + user + "&userManagement=" + management + "&data=....";
    const std::string& text = params.text();
    ServerDB::logText(logger, Logger::kDebug,
        "HTTP Request(" + async.getUrl() + ")\n FUNCTION  : putAnnotation\n PARAMETER : " + plain);
    try {
        async.request("putAnnotation", text);
        async.wait();
        const CInetHttpThread::Result* result = async.getResult();
        if (!result || result->kind == 0)
            return true;
        ServerDB::logText(logger, Logger::kError, "Call PutAnnotation is error");
    } catch (const std::exception& e) {
        ServerDB::logText(logger, Logger::kError, std::string("Call PutAnnotation is error ") + e.what());
    }
    return false;
}

bool saveSpineAnnotations(Logger* logger, ImageInfo* image, const LoginView* login, bool cratioOnly, bool remove,
                          std::vector<AntObject*>* ratios)
{
    if (!image)
        return false;
    IniFileManager ini;
    if (!image->saveAnnotations(ini, cratioOnly, 2, {}, ratios))
        return false;
    if (remove)
        return ServerDB::deleteSpineAnnotationExInfo(logger, image);
    if (!saveTarget(logger, *image, saveFormat(msg::CannotSaveAnnotationToDB_261)))
        return false;
    if (ini.getInt(kAnnotationSection, "COUNT", 0, 0, 0) == 0)
        return true;
    // The first label's section is the one the readers look for.
    std::string text = ini.toText();
    const std::size_t first = text.find("ANT:1");
    if (first != std::string::npos)
        text.replace(first, 5, "SPINE");
    return ServerDB::saveSpineAnnotationExInfo(logger, image->getStudy(), image, userOf(login), text);
}

bool putPresentation(Logger* logger, ImageInfo* image, bool cratioOnly)
{
    (void)logger;
    if (!image)
        return false;
    IniFileManager ini;
    if (!image->saveAnnotations(ini, cratioOnly, 1, {}, nullptr))
        return false;
    VMkRequester* requester = ServerDB::imageServer(*image);
    if (!requester)
        throw VMkReadException(util::getMessage(msg::GetRequestErrorHTTP_954));
    std::string plain;
    const std::string params = imageKeys(*requester, *image->getStudy(), *image, plain).text();
    requester->postLarge("putPresentation", params, ini.toText());
    return true;
}

bool saveShutters(Logger* logger, ImageInfo* image, const LoginView* login)
{
    StudyInfo* study = image ? image->getStudy() : nullptr;
    if (!study)
        return false;
    const std::string guid = ServerDB::newGuid();
    VMkRequester* requester = saveTarget(logger, *image, kShutterNotSaved);
    if (!requester)
        return false;
    Annotation* shutters = image->getShutterAnnotation(false);
    if (!shutters)
        return false;
    const std::string& patientId = study->getValue(ServerDB::kStudyPatientIdColumn, 0);
    const std::string& sopUid = image->getAttr(ImageAttr::SopInstanceUid);
    const std::string& position = image->getAttr(ImageAttr::PositionNo);
    if (shutters->removedObjects().empty() && !shutters->isModified())
        return true;
    // A position that is no number has no stored row to match.
    if (!ServerDB::isDecimalInteger(position))
        return false;

    // A removed shutter deletes the image's stored set; what remains is
    // then stored again, changed or not.
    if (!shutters->removedObjects().empty()) {
        std::vector<VMkRequester*> requesters{requester};
        if (study->isThinSlice() && study->getServer(true) && study->getServer(true) != requester)
            requesters.push_back(study->getServer(true));
        try {
            for (VMkRequester* target : requesters) {
                ExecSQLHandler handler;
                ServerDB::runRequest(*target, "redevodi",
                                     ServerDB::ParamText(*target, "deleteAnnotationExInfo_Shutter.sql")
                                         .addQuoted("patientID", patientId)
                                         .addQuoted("sopIUID", sopUid)
                                         .addQuoted("position", position)
                                         .text(),
                                     handler, false);
            }
        } catch (const std::exception& e) {
            return ServerDB::reportFailure(e);
        }
        shutters->markSaved();
        if (shutters->getCount() == 0)
            return true;
        // Until the rest is stored again, the container stays unsaved.
        shutters->setModified(true);
    }

    IniFileManager ini;
    image->saveShutters(ini, userOf(login));
    const AntObject* first = shutters->getCount() > 0 ? shutters->getAt(0) : nullptr;
    if (ini.getInt(kAnnotationSection, "COUNT", 0, 0, 0) == 0 || !first || first->getTypeName().empty() ||
        !first->isShutter())
        return false;
    try {
        ExecSQLHandler handler;
        ServerDB::runRequest(*requester, "redevodi",
                             ServerDB::ParamText(*requester, "UpdateAnnotationExInfo_Shutter.sql")
                                 .addEscaped("guid", guid)
                                 .addEscaped("patientID", patientId)
                                 .addEscaped("viewMode", "0")
                                 .addEscaped("studyIUID", study->getValue(ServerDB::kStudyUidColumn, 0))
                                 .addEscaped("seriesIUID", image->getAttr(ImageAttr::SeriesInstanceUid))
                                 .addEscaped("sopIUID", sopUid)
                                 .addEscaped("position", position)
                                 .addEscaped("type", first->getTypeName())
                                 .addEscaped("andData", ini.toText())
                                 .addEscaped("userID", userOf(login))
                                 .text(),
                             handler, false);
    } catch (const std::exception& e) {
        ServerDB::logText(logger, Logger::kError, withText(kShutterNotSaved, e.what()));
        return false;
    }
    shutters->markSaved();
    return true;
}

void selectShutters(ImageInfo* image)
{
    if (!image || image->getShutterAnnotation(false))
        return;
    const StudyInfo* study = image->getStudy();
    VMkRequester* requester = study ? ServerDB::imageServer(*image) : nullptr;
    if (!requester)
        return;
    std::vector<AnnotationExData*> rows;
    const std::string where =
        ServerDB::imageCondition(image->getAttr(ImageAttr::SeriesInstanceUid),
                                 image->getAttr(ImageAttr::SopInstanceUid), image->getAttr(ImageAttr::PositionNo),
                                 false);
    // A position that is no number finds nothing: nothing is asked.
    if (!where.empty()) {
        try {
            AnnotationExResultHandler handler(rows);
            ServerDB::runRequest(*requester, "redevodi",
                                 ServerDB::ParamText(*requester, "SelectAnnotationExInfo2.sql")
                                     .addQuoted("patID", study->getValue(ServerDB::kStudyPatientIdColumn, 0))
                                     .addQuoted("studyID", study->getValue(ServerDB::kStudyUidColumn, 0))
                                     .add("option", where + kShutterTypes)
                                     .text(),
                                 handler, false);
        } catch (const std::exception& e) {
            for (AnnotationExData* row : rows)
                delete row;
            rows.clear();
            ServerDB::reportFailure(e);
        }
    }
    std::vector<ImageInfo::AnnotationRow> records = recordRows(rows);
    image->addShutters(records);
}

void selectImageNotes(Logger* logger, ImageInfo* image)
{
    if (!image || image->getAnnotation(false) || image->getPerfusionROI(false) || !image->getStudy())
        return;
    VMkRequester* requester = ServerDB::imageServer(*image);
    if (!requester)
        return;
    const std::string where = "AND ImageNotesInfo.Type = 'JRV_ANT' AND ImageNotesInfo.Exam_ID = " +
                              ServerDB::quote(image->getAttr(ImageAttr::ExamId)) +
                              " AND ImageNotesDetailInfo.SOP_Instance_UID = " +
                              ServerDB::quote(image->getAttr(ImageAttr::SopInstanceUid)) +
                              " AND ImageNotesDetailInfo.Position = " +
                              ServerDB::quote(image->getAttr(ImageAttr::PositionNo)) + " ";
    std::vector<AnnotationData*> rows;
    try {
        AnnotationResultHandler handler(rows);
        ServerDB::runRequest(*requester, "redevodi",
                             ServerDB::ParamText(*requester, "SelectImageNotes.sql").add("where", where).text(),
                             handler, false);
    } catch (const std::exception& e) {
        for (AnnotationData* row : rows)
            delete row;
        ServerDB::logText(logger, Logger::kError, util::getMessage(msg::CannotAcquireAnnotationFromDB_260, e.what()));
        return;
    }
    std::vector<ImageInfo::AnnotationRow> records = recordRows(rows);
    image->addUserAnnotations(records);
}

bool loadSpineAnnotations(Logger* logger, ImageInfo* image)
{
    (void)logger;
    if (!image)
        return false;
    if (const Annotation* container = image->getAnnotation(false))
        if (container->hasType("spine") || container->hasType("spine2"))
            return true;
    std::vector<AnnotationExData*> rows;
    ServerDB::selectSpineAnnotationExInfo(image, rows);
    const bool any = !rows.empty();
    std::vector<ImageInfo::AnnotationRow> records = recordRows(rows);
    image->addSpineLabels(records);
    return any;
}

} // namespace AnnotationStore
