#pragma once

// The conditions of a QIDO-RS study search and their query text (without
// the leading "?"). Values are percent-encoded as RFC 3986 wants them
// (letters, digits and "@-_*." as they are, a blank as "%20"); the patient
// name is UTF-8.

#include <chrono>
#include <string>

class QIDOQueryCondition {
public:
    // A date and time of the local calendar with its status.
    struct Date {
        enum class Status { Valid, Invalid, Null };
        Status status = Status::Null;
        std::chrono::local_time<std::chrono::milliseconds> time{};

        static Date valid(std::chrono::local_time<std::chrono::milliseconds> t) { return {Status::Valid, t}; }
        static Date valid(std::chrono::year_month_day day)
        {
            return valid(std::chrono::local_days(day) + std::chrono::milliseconds(0));
        }
        static Date invalid() { return {Status::Invalid, {}}; }
        bool isValid() const { return status == Status::Valid; }
    };

    QIDOQueryCondition() = default;
    virtual ~QIDOQueryCondition() = default;

    // The terms of the set conditions joined by "&": study date range,
    // accession number, modalities, patient name (with fuzzy matching
    // "*name*&fuzzymatching=true"), patient ID, study UID.
    void toQuery(bool fuzzy, std::string& query) const;

    // The percent-encoding of one value.
    static std::string encodeValue(const std::string& value);

    std::string studyInstanceUID;  // 0020000D
    std::string accessionNumber;   // 00080050
    std::string patientID;         // 00100020
    std::string patientName;       // 00100010, UTF-8
    Date studyDateFrom;            // 00080020
    Date studyDateTo;
    std::string modalities;  // 00080061, as written
};
