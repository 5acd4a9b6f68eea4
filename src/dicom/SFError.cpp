#include "dicom/SFError.h"

SFError::SFError(int level_, std::uint16_t group_, std::uint16_t element_, std::int64_t offset_,
                 std::int64_t end_, SFErrorCode code_, std::string message_)
    : level(level_), group(group_), element(element_), offset(offset_), end(end_), code(code_),
      message(std::move(message_))
{
}

void SFErrorList::append(int level, std::uint16_t group, std::uint16_t element, std::int64_t offset,
                         std::int64_t end, SFErrorCode code, std::string message)
{
    errors.push_back(std::make_unique<SFError>(level, group, element, offset, end, code, std::move(message)));
}

bool SFErrorList::contains(SFErrorCode code) const
{
    for (const auto& e : errors)
        if (e->code == code)
            return true;
    return false;
}
