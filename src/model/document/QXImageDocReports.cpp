// The report columns of searched studies: whether a final report exists,
// its ID, its importance and whether it was received, from the server
// command "getReportsInfo" asked once per study.

#include "model/document/QXImageDoc.h"

#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/ReportsInfoReply.h"
#include "model/document/StudySearchSources.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

#include <exception>

namespace {

constexpr int kReportStatus = 136;
constexpr int kReportId = 137;
constexpr int kReportImportance = 138;
constexpr int kReportReceived = 139;
constexpr int kReportOrderNumber = 76;
constexpr std::uint32_t kYes = 2040;
constexpr std::uint32_t kNo = 2041;
constexpr std::uint32_t kNotAcquired = 2043;
constexpr std::uint32_t kAcquisitionFailure = 2039;

void reportsLog(int level, const std::string& text)
{
    if (Logger* log = util::appLogger())
        log->write(level, text);
}

void fillReportColumns(StudyInfo& study, std::uint32_t message)
{
    const std::string text = util::getMessage(message);
    study.setValueString(kReportStatus, text);
    study.setValueString(kReportId, std::string());
    study.setValueString(kReportReceived, text);
    study.setValueString(kReportImportance, text);
}

} // namespace

void QXImageDoc::updateReportsInfo(PatientInfo* patient)
{
    if (!patient)
        return;
    const IniFile* viewer = searchSources_ ? searchSources_->viewerSettings : nullptr;
    const bool on = viewer && viewer->getBool("OPTION", "GET_FINALREPORT", false);
    for (StudyInfo* study : patient->getStudies().studies()) {
        if (!study)
            continue;
        if (!on) {
            fillReportColumns(*study, kNotAcquired);
            continue;
        }
        std::string reply;
        if (requestReportsInfo(study, reply))
            applyReportsInfo(study, reply);
        else
            fillReportColumns(*study, kAcquisitionFailure);
    }
}

bool QXImageDoc::requestReportsInfo(StudyInfo* study, std::string& reply)
{
    VMkRequester* server = loadServices_.mainServer;
    if (!study || !server || study->getSourceKind() != StudyInfo::kSourceServer)
        return false;
    try {
        // The order number is one value of the query (in the server's code
        // page, percent-encoded), never more parameters.
        const std::string params = "report_order_no=" + server->encodeValue(study->getValue(kReportOrderNumber, 0));
        if (!server->requestText("getReportsInfo", params, reply))
            return false;
    } catch (const std::exception& e) {
        reportsLog(Logger::kError, e.what());
        return false;
    }
    if (reply.empty())
        return true;
    const ReportsInfoReply read = ReportsInfoReply::parse(reply);
    if (!read.valid) {
        reportsLog(Logger::kError, "getReportsInfo: " + read.error);
        return false;
    }
    if (read.serverFailed) {
        reportsLog(Logger::kError, "Server returned error code. Please confirm SQL");
        return false;
    }
    return true;
}

void QXImageDoc::applyReportsInfo(StudyInfo* study, const std::string& reply)
{
    if (!study)
        return;
    if (reply.empty()) {
        reportsLog(Logger::kMessage, "getReportsInfo'responce is blank");
        study->setValueString(kReportStatus, util::getMessage(kNo));
        study->setValueString(kReportId, std::string());
        study->setValueString(kReportReceived, util::getMessage(kNo));
        study->setValueString(kReportImportance, std::string());
        return;
    }
    const ReportsInfoReply read = ReportsInfoReply::parse(reply);
    if (!read.valid) {
        reportsLog(Logger::kError, "getReportsInfo: " + read.error);
        return;
    }
    for (const ReportsInfoReply::Study& entry : read.studies) {
        const bool final = entry.reportState == "50" || entry.reportState == "60";
        study->setValueString(kReportStatus, util::getMessage(final ? kYes : kNo));
        study->setValueString(kReportId, final ? entry.id : std::string());
        study->setValueString(kReportImportance, entry.importance);
        study->setValueString(kReportReceived, util::getMessage(entry.receivedState == "10" ? kYes : kNo));
        if (!entry.id.empty())
            reportsLog(Logger::kDebug, "got reportID:(" + entry.id + ")");
    }
}
