#pragma once

// The remote DICOM nodes that studies can be retrieved from: AE title, host
// and port of each, in the order configured.

#include <string>
#include <vector>

struct SCPInfo {
    std::string aeTitle;
    std::string host;
    int port = 0;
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

private:
    std::vector<SCPInfo> nodes_;
};
