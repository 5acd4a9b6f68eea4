#pragma once

// The requester of one application server: the main server, a sub-server,
// or the thin-slice server chained to either. For now it carries what the
// records read of it: its label, its chained thin-slice requester and
// whether it is a sub-server.

#include <string>

class VMkRequester {
public:
    VMkRequester() = default;
    virtual ~VMkRequester();
    VMkRequester(const VMkRequester&) = delete;
    VMkRequester& operator=(const VMkRequester&) = delete;

    // The server's name in lists ([SERVER] LABEL, "Web Server" by default).
    const std::string& getLabel() const { return label_; }
    void setLabel(const std::string& label) { label_ = label; }

    // The thin-slice requester chained to this one, or null; not owned.
    VMkRequester* getThinSliceRequester() const { return thinSlice_; }
    void setThinSliceRequester(VMkRequester* requester) { thinSlice_ = requester; }

    bool isSubServer() const { return subServer_; }
    void setSubServer(bool subServer) { subServer_ = subServer; }

private:
    std::string label_ = "Web Server";
    VMkRequester* thinSlice_ = nullptr;
    bool subServer_ = false;
};
