#include "server/ServerDBAnnotations.h"

#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/AnnotationResultHandlers.h"
#include "server/ServerDB.h"
#include "server/ServerDBRequest.h"
#include "server/ServerWaitCursor.h"
#include "server/http/VMkRequester.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

namespace ServerDB {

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
        const std::string params = "file=SelectAnnotationExInfo_Patient2.sql&patID=" +
                                   requester->encodeValue(quote(patient->getValue(PatientInfo::kPatientId, 0))) +
                                   "&option=" + requester->encodeValue(types);
        // A failed server keeps nothing of its rows, so that the list holds
        // only what whole servers answered.
        std::vector<AnnotationExData*> rows;
        try {
            AnnotationExResultHandler handler(rows);
            runRequest(*requester, "redevodi", params, handler, false);
        } catch (const std::exception&) {
            for (AnnotationExData* row : rows)
                delete row;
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

} // namespace ServerDB
