#pragma once

// The loaded patients, found by patient ID (their own or a linked one),
// optionally ignoring leading zeros. An owning list deletes its patients.

#include <cstddef>
#include <string>
#include <vector>

class PatientInfo;

class PatientInfoList {
public:
    explicit PatientInfoList(bool ownsItems);
    PatientInfoList(const PatientInfoList&) = delete;
    PatientInfoList& operator=(const PatientInfoList&) = delete;
    virtual ~PatientInfoList();

    bool ownsItems() const { return owns_; }
    void add(PatientInfo* patient);
    // At the index (the end beyond it).
    void insert(std::size_t index, PatientInfo* patient);
    // The other patient takes the place of the listed one, which is taken
    // out without being deleted; false when it is not listed.
    bool replace(const PatientInfo* listed, PatientInfo* other);
    // Takes the patient out without deleting it; false when absent.
    bool remove(const PatientInfo* patient);
    // Empties the list; an owning list deletes its patients.
    void clear();
    std::size_t size() const { return patients_.size(); }
    PatientInfo* at(std::size_t index) const { return index < patients_.size() ? patients_[index] : nullptr; }
    const std::vector<PatientInfo*>& patients() const { return patients_; }

    // The first patient whose ID or linked ID equals the ID (both without
    // leading zeros when asked); null when none.
    PatientInfo* findPatient(const std::string& id, bool ignoreLeadingZeros) const;
    // Its position, or -1 when no patient matches.
    int indexOfPatient(const std::string& id, bool ignoreLeadingZeros) const;

private:
    bool owns_;
    std::vector<PatientInfo*> patients_;
};
