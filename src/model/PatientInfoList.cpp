#include "model/PatientInfoList.h"

#include "model/PatientInfo.h"

#include <algorithm>

namespace {

bool patientMatches(const PatientInfo& patient, const std::string& id, bool ignoreLeadingZeros)
{
    if (!ignoreLeadingZeros)
        return patient.matchesPatientID(id);
    const std::string wanted = PatientInfo::normalizePatientID(id);
    if (PatientInfo::normalizePatientID(patient.getValue(PatientInfo::kPatientId, 0)) == wanted)
        return true;
    const std::vector<std::string>& linked = patient.getRefPatientIDs();
    return std::any_of(linked.begin(), linked.end(),
                       [&wanted](const std::string& l) { return PatientInfo::normalizePatientID(l) == wanted; });
}

} // namespace

PatientInfoList::PatientInfoList(bool ownsItems) : owns_(ownsItems) {}

PatientInfoList::~PatientInfoList()
{
    clear();
}

void PatientInfoList::add(PatientInfo* patient)
{
    patients_.push_back(patient);
}

void PatientInfoList::insert(std::size_t index, PatientInfo* patient)
{
    patients_.insert(patients_.begin() + static_cast<std::ptrdiff_t>(std::min(index, patients_.size())), patient);
}

bool PatientInfoList::replace(const PatientInfo* listed, PatientInfo* other)
{
    auto it = std::find(patients_.begin(), patients_.end(), listed);
    if (it == patients_.end())
        return false;
    *it = other;
    return true;
}

bool PatientInfoList::remove(const PatientInfo* patient)
{
    const auto it = std::find(patients_.begin(), patients_.end(), patient);
    if (it == patients_.end())
        return false;
    patients_.erase(it);
    return true;
}

void PatientInfoList::clear()
{
    std::vector<PatientInfo*> patients;
    patients.swap(patients_);
    if (owns_)
        for (PatientInfo* p : patients)
            delete p;
}

PatientInfo* PatientInfoList::findPatient(const std::string& id, bool ignoreLeadingZeros) const
{
    const int index = indexOfPatient(id, ignoreLeadingZeros);
    return index < 0 ? nullptr : patients_[static_cast<std::size_t>(index)];
}

int PatientInfoList::indexOfPatient(const std::string& id, bool ignoreLeadingZeros) const
{
    for (std::size_t i = 0; i < patients_.size(); ++i)
        if (patients_[i] && patientMatches(*patients_[i], id, ignoreLeadingZeros))
            return static_cast<int>(i);
    return -1;
}
