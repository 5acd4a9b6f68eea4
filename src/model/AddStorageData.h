#pragma once

// The images added to an open server study while it is shown: the server
// time of the last poll that found new series, and the series found so far
// by study instance UID, each list in the order found and without repeats.

#include <map>
#include <string>
#include <vector>

using FoundSeriesMap = std::map<std::string, std::vector<std::string>>;

struct AddStorageData {
    std::string lastAcquisitionTime;
    FoundSeriesMap addedSeries;
};
