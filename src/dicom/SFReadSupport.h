#pragma once

// Shared pieces of the element readers: bounds of the stream, problem
// reports (log line and error record) and the guards that keep a crafted
// stream from nesting without end or making the retries of items multiply.

#include "dicom/DicomTag.h"
#include "dicom/SFError.h"

#include <cstdint>
#include <string>

class Logger;
class VMkStream;

class SFReadSupport {
public:
    // Sequences nested deeper than this are refused.
    static constexpr int kMaxDepth = 64;

    // True when at least n bytes are left after the position.
    static bool has(VMkStream* stream, std::uint64_t n);
    static std::int64_t position(VMkStream* stream);
    // Moves the position by delta; false when that leaves the stream.
    static bool skip(VMkStream* stream, std::int64_t delta);

    // A numbered message with its printf fields filled.
    static std::string message(int number, ...);
    // Writes logText to the logger (when given) and appends a record with
    // errorText to the list (when given).
    static void report(Logger* logger, SFErrorList* errors, int level, std::uint16_t group,
                       std::uint16_t element, std::int64_t offset, std::int64_t end, SFErrorCode code,
                       const std::string& logText, const std::string& errorText);
    static void report(Logger* logger, SFErrorList* errors, int level, DicomTag t, std::int64_t offset,
                       std::int64_t end, SFErrorCode code, const std::string& logText, const std::string& errorText)
    {
        report(logger, errors, level, t.group, t.element, offset, end, code, logText, errorText);
    }
    // The usual "Incorrect tag length" report: logMessage with the tag in its
    // fields, errorMessage as it stands, from position - 4 to position.
    static void reportLength(Logger* logger, SFErrorList* errors, VMkStream* stream, int level,
                             std::uint16_t group, std::uint16_t element, int logMessage, int errorMessage);

    // An item or delimiter tag: group, then element.
    static void writeTag(VMkStream* stream, DicomTag t);

    // Nesting of items for as long as it lives; ok() is false past kMaxDepth,
    // and from then on until the outermost nesting ends depthLimitMet() is
    // true.
    class Nesting {
    public:
        Nesting();
        ~Nesting();
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        bool ok() const;
    };
    // The nesting of items at this point of the read (0: the top level).
    static int depth();

    // While it lives, items inside read in one form only: a second try of an
    // item never leads to second tries below it, so retries add up instead
    // of multiplying with the nesting.
    class Retry {
    public:
        Retry();
        ~Retry();
        Retry(const Retry&) = delete;
        Retry& operator=(const Retry&) = delete;
    };
    // False as well once the depth limit was met: a stream nested past the
    // limit is refused, and no enclosing item reads it again in another form
    // (which would read the nested bytes once more per level).
    static bool retriesAllowed();
    static bool depthLimitMet();
};
