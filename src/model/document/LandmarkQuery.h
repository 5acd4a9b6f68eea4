#pragma once

// The landmark rows of a series as the server answers them, and whether the
// server still answers at all; the server access implements it.

#include <string>
#include <vector>

class LandmarkInfo;

class LandmarkQuery {
public:
    virtual ~LandmarkQuery() = default;
    // Appends the series' landmark records (owned by the caller): 1 found,
    // 0 none, -1 failure.
    virtual int selectLandmarkData(std::vector<LandmarkInfo*>& list, const std::string& examId,
                                   const std::string& seriesUid, const std::string& modality) = 0;
    // True when the server reports itself up after a failure.
    virtual bool readServerStatus() = 0;
};
