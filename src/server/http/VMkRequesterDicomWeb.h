#pragma once

// One DICOMweb GET (QIDO-RS, WADO-RS, WADO-URI, thumbnails) on the
// asynchronous exchange, with the accept header of its kind, split into
// parts after the wait: one part for JSON and JPEG replies, the parts of a
// multipart/related reply otherwise. http and https addresses are served
// alike (https verified as for the server client).

#include "server/http/VMkRequesterAsync.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VMkRequesterDicomWeb : public VMkRequesterAsync {
public:
    struct Part {
        std::string name;  // always empty
        std::vector<std::uint8_t> data;
        std::size_t length() const { return data.size(); }
    };

    // Accept kinds 0 to 10; above 10 nothing can be parsed.
    static constexpr int kLastAcceptKind = 10;
    // The header text of an accept kind; empty outside 0 to 10.
    static std::string acceptHeaderOf(int kind);

    VMkRequesterDicomWeb(const std::string& url, Logger* logger, int timeout, int connectTimeout, int sendTimeout,
                         int receiveTimeout);
    ~VMkRequesterDicomWeb() override;

    // The GET of url (method is kept for the log only). 3091 on a second
    // request.
    void request(const std::string& method, const std::string& url) override;
    std::string getHeaders() const override { return acceptHeader_; }

    void setAcceptKind(int kind);
    int getAcceptKind() const { return acceptKind_; }
    // Appends "; transfer-syntax=<uid>" to the current header text.
    void setTransferSyntax(const std::string& uid);
    void setUseContentLength(bool value) { useContentLength_ = value; }
    void setReadSizeKiB(int kiB) { readSizeKiB_ = kiB; }
    // A 3xx reply with a Location is then no failure: the caller follows it.
    void setFollowsLocation(bool value) { followsLocation_ = value; }
    const std::string& getMethod() const { return method_; }

    // After wait.
    bool hasContent() const;
    bool isWarning299() const;
    bool hasAdditionalResults() const;
    int getAdditionalResults() const;
    std::string getWarning() const;
    std::string getLocation() const;
    bool hasLocation() const { return !getLocation().empty(); }
    // Fills the parts from the body; false (and no parts) when it cannot be
    // split.
    bool parseResponse();
    std::size_t getPartCount() const { return parts_.size(); }
    const Part* getPart(std::size_t index) const { return index < parts_.size() ? &parts_[index] : nullptr; }
    // Moves a part's bytes out (the part is left empty); nothing past the end.
    std::vector<std::uint8_t> takePartData(std::size_t index);
    const std::string& getHeadersText() const { return headersText_; }

    // The split of a multipart/related body at the delimiters of boundary:
    // the parts in order and every delimiter and part-header line, each
    // followed by "\n". A part without a following delimiter fails (no
    // parts); a missing closing delimiter after a last delimiter does not.
    static bool splitMultipart(const std::uint8_t* data, std::size_t size, const std::string& boundary,
                               std::vector<Part>& parts, std::string& headersText);

private:
    std::vector<Part> parts_;
    std::string headersText_;
    std::string acceptHeader_;
    std::string method_;
    bool useContentLength_ = false;
    int readSizeKiB_ = 0;
    int acceptKind_ = 0;
    bool followsLocation_ = false;
};
