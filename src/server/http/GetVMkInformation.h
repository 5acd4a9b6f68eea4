#pragma once

// The application server's own DICOM node: its AE title, address and port
// as the server reports them ("getREdAvadudSetting"), and the send
// character set of the requester that asked.

#include <string>

class VMkRequester;

class GetVMkInformation {
public:
    GetVMkInformation() = default;
    virtual ~GetVMkInformation() = default;

    // False without a requester, on a failed request or an empty reply; the
    // fields keep their values then.
    bool load(VMkRequester* requester);

    std::string aeTitle;
    std::string address;
    int port = 0;
    std::string sendCharset;
};
