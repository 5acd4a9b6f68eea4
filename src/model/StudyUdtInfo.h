#pragma once

// The update information of a study. So far it copies with the study.

class StudyUdtInfo {
public:
    StudyUdtInfo() = default;
    StudyUdtInfo(const StudyUdtInfo&) = default;
    StudyUdtInfo& operator=(const StudyUdtInfo&) = default;
    ~StudyUdtInfo();
};
