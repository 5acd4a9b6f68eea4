#pragma once

// Where a patient's studies are searched: the local study database, the
// main application server, and the named other servers, remote DICOM nodes
// and DICOMweb servers. A name list selects nothing when empty, every
// enabled entry when it is "*", and otherwise the entries whose name is one
// of its ","-separated parts.

#include <algorithm>
#include <string>
#include <string_view>

struct PatientSearchOptions {
    bool searchLocalDb = false;
    bool searchMainServer = false;
    std::string otherServers;
    std::string dicomNodes;
    std::string dicomWebLabels;

    static bool selects(std::string_view list, std::string_view name)
    {
        if (list.empty())
            return false;
        if (list == "*")
            return true;
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            if (list.substr(start, comma - start) == name)
                return true;
            start = comma + 1;
        }
        return false;
    }
};
