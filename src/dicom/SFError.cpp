#include "dicom/SFError.h"

#include <algorithm>

SFError::SFError(int level_, std::uint16_t group_, std::uint16_t element_, std::int64_t offset_,
                 std::int64_t end_, SFErrorCode code_, std::string message_)
    : level(level_), group(group_), element(element_), offset(offset_), end(end_), code(code_),
      message(std::move(message_))
{
}

void SFErrorList::append(int level, std::uint16_t group, std::uint16_t element, std::int64_t offset,
                         std::int64_t end, SFErrorCode code, std::string message)
{
    const auto number = static_cast<int>(code);
    if (number >= 0 && number < 64)
        codesSeen |= std::uint64_t{1} << number;
    else if (std::find(otherCodes.begin(), otherCodes.end(), code) == otherCodes.end())
        otherCodes.push_back(code);
    if (errors.size() < kMaxRecords) {
        errors.push_back(std::make_unique<SFError>(level, group, element, offset, end, code, std::move(message)));
        return;
    }
    if (droppedCount++ == 0) {
        errors.push_back(std::make_unique<SFError>(level, group, element, offset, end, code, std::string()));
    } else {
        SFError& summary = *errors.back();
        summary.level = std::max(summary.level, level);
        summary.end = std::max(summary.end, end);
    }
    errors.back()->message = "and " + std::to_string(droppedCount) + " more";
}

bool SFErrorList::contains(SFErrorCode code) const
{
    const auto number = static_cast<int>(code);
    if (number >= 0 && number < 64)
        return (codesSeen >> number) & 1u;
    return std::find(otherCodes.begin(), otherCodes.end(), code) != otherCodes.end();
}

void SFErrorList::clear()
{
    errors.clear();
    codesSeen = 0;
    otherCodes.clear();
    droppedCount = 0;
}
