#pragma once

// The remote DICOM nodes that studies can be queried on, retrieved from
// and sent to: name, AE title, host and port of each with what it answers,
// in the order configured.

#include <string>
#include <vector>

class IniFile;

struct SCPInfo {
    std::string name;
    std::string aeTitle;
    std::string host;
    int port = 0;
    bool canQuery = false;  // answers C-FIND and C-MOVE
    bool canStore = false;  // accepts C-STORE
};

class SCPInfoList {
public:
    void add(SCPInfo info) { nodes_.push_back(std::move(info)); }
    int size() const { return static_cast<int>(nodes_.size()); }
    // Null outside the list.
    const SCPInfo* at(int index) const
    {
        return index < 0 || index >= size() ? nullptr : &nodes_[static_cast<std::size_t>(index)];
    }
    const SCPInfo* findByAe(const std::string& aeTitle) const
    {
        for (const SCPInfo& n : nodes_)
            if (n.aeTitle == aeTitle)
                return &n;
        return nullptr;
    }
    // Appends the nodes of the settings' [FINDSCP] (query nodes), [STORESCP]
    // (store nodes) and [DIMSE_SCP] (lines with a kind word) sections, keys
    // SCP1, SCP2, ... up to the first missing one, fields separated by "/":
    // name, AE title, host, port, and in [DIMSE_SCP] the kind word
    // ("almighty", "query", "store") at position 5 of a short line (6 to 12
    // fields) or 8 of a long one. Query and store lines of fewer than four
    // fields or beginning with "!" are skipped, combined lines of fewer than
    // six. True when the list then holds a node.
    bool load(const IniFile& ini);

private:
    std::vector<SCPInfo> nodes_;
};
