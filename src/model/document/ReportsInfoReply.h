#pragma once

// The reply of the server command "getReportsInfo": an XML text whose
// document element is "root", with "result" children carrying a "code"
// ("-1": the server failed) and "study" children carrying "id",
// "importance", "report_state" and "received_state". Read with Qt's stream
// reader: no DTD, no entities beyond the five predefined ones, nothing
// fetched; replies above kMaxBytes are refused unread.

#include <cstddef>
#include <string>
#include <vector>

struct ReportsInfoReply {
    static constexpr std::size_t kMaxBytes = 1u << 20;

    struct Study {
        std::string id;
        std::string importance;
        std::string reportState;
        std::string receivedState;
    };

    // Whether the text was read: well-formed XML with "root" as its document
    // element, not above the size bound. Otherwise error says why.
    bool valid = false;
    std::string error;
    // A "result" child whose code reads "-1".
    bool serverFailed = false;
    // The "study" children in document order.
    std::vector<Study> studies;

    static ReportsInfoReply parse(const std::string& text);
};
