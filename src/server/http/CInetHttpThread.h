#pragma once

// The state of one cancellable HTTP exchange, run on a worker thread by
// VMkRequesterAsync: a one-handle libcurl multi driven by run(), woken by
// signal() from any thread so that a cancel takes effect at once. Every phase
// is bounded: the connect time-out, then the send and receive time-outs as
// inactivity limits (no byte sent or received for that long), each at most
// the overall wait limit. The headers the DICOMweb clients need
// (Content-Type with its boundary, Warning, Location) are taken as they
// arrive; the body grows in memory under the exchange's lock, within a bound.
//
// Failures never leave run() as exceptions: they are in the result record.
// Kinds: 4 the request could not be made, 5 sending or receiving failed
// (also a cancel and an inactivity time-out), 7 another transfer error,
// 8 connecting failed (code 0) or the reply was an HTTP failure (code = the
// status: 400 or more, or a 3xx that the caller does not follow).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Logger;
class MemVMkStream;

class CInetHttpThread {
public:
    struct Result {
        int kind = 0;  // 0 = no failure
        int code = 0;
        std::string text;
    };

    // What one exchange sends and how it is bounded.
    struct Exchange {
        std::string url;
        bool isGet = false;
        std::string body;                  // POST only
        std::vector<std::string> headers;  // "Name: value" lines
        int timeoutSec = 180;              // upper bound of every wait
        int connectTimeoutSec = 30;
        int sendTimeoutSec = 60;
        int receiveTimeoutSec = 60;
        bool acceptOwnCertificate = false;  // trust caFile besides the system authorities
        std::string caFile;
        std::size_t maxReplyBytes = std::size_t(1024) << 20;
        bool useContentLength = false;  // read in blocks as large as libcurl takes
        int readSizeKiB = 0;            // 0: 131070 bytes
        bool followsLocation = false;   // a 3xx with a Location is the caller's to follow
    };

    explicit CInetHttpThread(Logger* logger = nullptr);
    virtual ~CInetHttpThread();
    CInetHttpThread(const CInetHttpThread&) = delete;
    CInetHttpThread& operator=(const CInetHttpThread&) = delete;

    // Performs the exchange; true when it succeeded (result kind 0).
    bool run(const Exchange& exchange);
    // Cancels the exchange, now or when it starts; from any thread.
    void signal();
    bool isCancelled() const { return cancelled.load(); }

    // The text of a result: the stored text, else libcurl's text of the code.
    static std::string getErrorText(const Result& result);

    const Result& getResult() const { return result; }
    int getHttpStatus() const { return httpStatus; }
    std::size_t getBodySize() const;
    // A copy of the body bytes, taken under the lock.
    std::vector<std::uint8_t> getBodyData() const;
    // Hands the body bytes to read, under the lock, without a copy.
    void readBody(const std::function<void(const std::vector<std::uint8_t>&)>& reader) const;
    const std::string& getContentType() const { return contentType; }
    const std::string& getBoundary() const { return boundary; }
    std::size_t getBoundaryLength() const { return boundary.size(); }
    const std::string& getWarning() const { return warning; }
    bool isWarning299() const { return warning299; }
    bool hasAdditionalResults() const { return additionalResults > 0; }
    int getAdditionalResults() const { return additionalResults; }
    const std::string& getLocation() const { return location; }

    // The boundary parameter of a multipart Content-Type, as sent (quotes
    // removed); empty when the media type is not multipart or has none.
    static std::string parseBoundary(const std::string& contentType);
    // The evaluation of a Warning header: "299 <host> "There are N
    // additional results..."" gives is299 and N (0 when not readable).
    static void parseWarning(const std::string& warning, bool& is299, int& additionalResults);

private:
    struct Transfer;
    friend struct Transfer;
    void onHeaderLine(const char* data, std::size_t size);
    void clearHeaders();
    bool appendBody(const char* data, std::size_t size);

    Logger* logger;
    std::atomic<bool> cancelled{false};
    std::mutex wakeLock;  // guards multi against signal()
    void* multi = nullptr;
    mutable std::mutex lock;  // guards body
    std::unique_ptr<MemVMkStream> body;
    std::size_t maxReplyBytes = 0;
    bool overflow = false;
    Result result;
    int httpStatus = 0;
    std::string contentType;
    std::string boundary;
    std::string warning;
    bool warning299 = false;
    int additionalResults = 0;
    std::string location;
};
