#pragma once

// Problems found while reading or checking a data set: one record per
// problem, collected in an SFErrorList.

#include "dicom/DicomTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SFError {
public:
    SFError(int level, std::uint16_t group, std::uint16_t element, std::int64_t offset, std::int64_t end,
            int code, std::string message);
    virtual ~SFError() = default;

    int level;              // 2 warning, 3 error
    std::uint16_t group;
    std::uint16_t element;  // 0xFFFF for a whole group or an item
    std::int64_t offset;    // stream positions of the problem
    std::int64_t end;
    int code;
    std::string message;
};

class SFErrorList {
public:
    SFErrorList() = default;
    SFErrorList(const SFErrorList&) = delete;
    SFErrorList& operator=(const SFErrorList&) = delete;

    void append(int level, std::uint16_t group, std::uint16_t element, std::int64_t offset, std::int64_t end,
                int code, std::string message);
    void append(int level, DicomTag t, std::int64_t offset, std::int64_t end, int code, std::string message)
    {
        append(level, t.group, t.element, offset, end, code, std::move(message));
    }
    std::size_t size() const { return errors.size(); }
    bool empty() const { return errors.empty(); }
    const SFError& operator[](std::size_t i) const { return *errors[i]; }
    // True when a record of the code is in the list.
    bool contains(int code) const;
    void clear() { errors.clear(); }

private:
    std::vector<std::unique_ptr<SFError>> errors;
};
