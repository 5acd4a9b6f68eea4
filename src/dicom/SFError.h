#pragma once

// Problems found while reading or checking a data set: one record per
// problem, collected in an SFErrorList.

#include "dicom/DicomTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The kinds of problem, with the numbers the records have always carried.
enum class SFErrorCode : int {
    NoMetaHeader = 1,         // no "DICM": read as a bare data set
    ReadAgainExplicit = 2,    // not readable as implicit VR: read again as explicit VR little endian
    RequiredMissing = 3,      // a type 1 element of the SOP class is missing
    RequiredEmpty = 4,        // a type 1 element of the SOP class is empty
    PresentMissing = 5,       // a type 2 element of the SOP class is missing
    LengthPastEnd = 6,        // an element or item length runs past the end of the stream
    StrayItemTag = 7,         // an item or delimiter tag where none belongs
    SequenceNotEnded = 8,     // an undefined-length sequence without its delimiter
    GroupOrder = 9,           // group out of ascending order
    ElementOrder = 10,        // element out of ascending order
    UnknownTag = 11,          // tag not in the dictionary
    VRMismatch = 12,          // VR differs from the dictionary's
    OddLength = 14,           // odd value length
    // A value rule of a VR broken.
    InvalidSH = 15,
    InvalidLO = 16,
    InvalidST = 17,
    InvalidLT = 18,
    InvalidPN = 19,
    InvalidAE = 20,
    InvalidCS = 21,
    InvalidIS = 22,
    InvalidDS = 23,
    InvalidUI = 24,
    InvalidAS = 25,
    InvalidDT = 26,
    InvalidDA = 27,
    InvalidTM = 28,
    UNInEvenGroup = 29,       // UN element in an even group
    UNOfKnownTag = 30,        // UN element in an odd group although the dictionary knows the tag
    DuplicateElement = 31,    // the later element replaces the earlier
};

class SFError {
public:
    SFError(int level, std::uint16_t group, std::uint16_t element, std::int64_t offset, std::int64_t end,
            SFErrorCode code, std::string message);
    virtual ~SFError() = default;

    int level;              // 2 warning, 3 error
    std::uint16_t group;
    std::uint16_t element;  // 0xFFFF for a whole group or an item
    std::int64_t offset;    // stream positions of the problem
    std::int64_t end;
    SFErrorCode code;
    std::string message;
};

// At most kMaxRecords records are kept; the problems past them are summed
// up in one more record ("and N more") that carries the highest level among
// them, so a crafted stream cannot make the list grow with its size.
class SFErrorList {
public:
    static constexpr std::size_t kMaxRecords = 1000;

    SFErrorList() = default;
    SFErrorList(const SFErrorList&) = delete;
    SFErrorList& operator=(const SFErrorList&) = delete;

    void append(int level, std::uint16_t group, std::uint16_t element, std::int64_t offset, std::int64_t end,
                SFErrorCode code, std::string message);
    void append(int level, DicomTag t, std::int64_t offset, std::int64_t end, SFErrorCode code, std::string message)
    {
        append(level, t.group, t.element, offset, end, code, std::move(message));
    }
    std::size_t size() const { return errors.size(); }
    bool empty() const { return errors.empty(); }
    const SFError& operator[](std::size_t i) const { return *errors[i]; }
    // True when a problem of the code was appended (kept or summed up).
    bool contains(SFErrorCode code) const;
    // Problems summed up in the last record; 0 while every one has a record.
    std::size_t dropped() const { return droppedCount; }
    void clear();

private:
    std::vector<std::unique_ptr<SFError>> errors;
    std::uint64_t codesSeen = 0;  // bit per code up to 63
    std::vector<SFErrorCode> otherCodes;
    std::size_t droppedCount = 0;
};
