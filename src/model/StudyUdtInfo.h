#pragma once

// The study-update values a study record may carry: one signed value per
// record of the study-update field table, in table order, all 0 when made.
// A study owns at most one.

#include <array>
#include <cstdint>

class StudyUdtInfo {
public:
    static constexpr int kValueCount = 34;

    StudyUdtInfo() = default;
    StudyUdtInfo(const StudyUdtInfo&) = default;
    StudyUdtInfo& operator=(const StudyUdtInfo&) = default;
    virtual ~StudyUdtInfo();

    // Copies the values.
    void copyFrom(const StudyUdtInfo& other) { values = other.values; }

    std::array<std::int32_t, kValueCount> values{};
};
