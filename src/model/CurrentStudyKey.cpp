#include "model/CurrentStudyKey.h"

#include "model/PatientInfo.h"
#include "model/StudyInfo.h"

#include <mutex>

namespace {

constexpr int kPatientIdColumn = 1;

struct Keys {
    std::mutex lock;
    std::string studyUid;
    std::string patientDate;
};

Keys& keys()
{
    static Keys shared;
    return shared;
}

} // namespace

namespace util {

void setCurrentStudyKey(const PatientInfo* patient)
{
    Keys& k = keys();
    std::lock_guard<std::mutex> guard(k.lock);
    k.studyUid.clear();
    k.patientDate.clear();
    const StudyInfo* study = patient ? patient->getReferenceStudy() : nullptr;
    if (!study)
        return;
    k.studyUid = study->getValue(StudyInfo::kUidColumn, 0);
    k.patientDate = study->getValue(kPatientIdColumn, 0) + "_" + study->getStudyDate();
}

std::string getCurrentStudyUidKey()
{
    Keys& k = keys();
    std::lock_guard<std::mutex> guard(k.lock);
    return k.studyUid;
}

std::string getCurrentStudyDateKey()
{
    Keys& k = keys();
    std::lock_guard<std::mutex> guard(k.lock);
    return k.patientDate;
}

} // namespace util
