#include "dicom/SFReadSupport.h"

#include "dicom/SFError.h"
#include "util/Logger.h"
#include "util/Messages.h"
#include "util/VMkStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

thread_local int nestingDepth = 0;
thread_local int retryDepth = 0;
thread_local bool tooDeep = false;

} // namespace

bool SFReadSupport::has(VMkStream* stream, std::uint64_t n)
{
    return stream->remaining() >= n;
}

std::int64_t SFReadSupport::position(VMkStream* stream)
{
    return static_cast<std::int64_t>(stream->position());
}

bool SFReadSupport::skip(VMkStream* stream, std::int64_t delta)
{
    const std::uint64_t pos = stream->position();
    const std::uint64_t size = stream->size();
    if (delta < 0 ? static_cast<std::uint64_t>(-delta) > pos : static_cast<std::uint64_t>(delta) > size - std::min(size, pos))
        return false;
    stream->setPosition(pos + static_cast<std::uint64_t>(delta));
    return true;
}

std::string SFReadSupport::message(int number, ...)
{
    const std::string format = util::getMessage(static_cast<std::uint32_t>(number));
    if (format.empty())
        return {};
    va_list args;
    va_start(args, number);
    va_list copy;
    va_copy(copy, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
        out.assign(buffer.data(), static_cast<std::size_t>(n));
    }
#pragma GCC diagnostic pop
    va_end(args);
    return out;
}

void SFReadSupport::report(Logger* logger, SFErrorList* errors, int level, std::uint16_t group,
                           std::uint16_t element, std::int64_t offset, std::int64_t end, SFErrorCode code,
                           const std::string& logText, const std::string& errorText)
{
    if (logger)
        logger->write(level, logText);
    if (errors)
        errors->append(level, group, element, offset, end, code, errorText);
}

void SFReadSupport::reportLength(Logger* logger, SFErrorList* errors, VMkStream* stream, int level,
                                 std::uint16_t group, std::uint16_t element, int logMessage, int errorMessage)
{
    const std::int64_t pos = position(stream);
    report(logger, errors, level, group, element, pos - 4, pos, SFErrorCode::LengthPastEnd,
           logger ? message(logMessage, unsigned{group}, unsigned{element}) : std::string(),
           errors ? message(errorMessage) : std::string());
}

SFReadSupport::Nesting::Nesting()
{
    ++nestingDepth;
}

SFReadSupport::Nesting::~Nesting()
{
    if (--nestingDepth == 0)
        tooDeep = false;
}

bool SFReadSupport::Nesting::ok() const
{
    if (nestingDepth > kMaxDepth)
        tooDeep = true;
    return !tooDeep;
}

bool SFReadSupport::depthLimitMet()
{
    return tooDeep;
}

int SFReadSupport::depth()
{
    return nestingDepth;
}

SFReadSupport::Retry::Retry()
{
    ++retryDepth;
}

SFReadSupport::Retry::~Retry()
{
    --retryDepth;
}

bool SFReadSupport::retriesAllowed()
{
    return retryDepth == 0 && !tooDeep;
}

void SFReadSupport::writeTag(VMkStream* stream, DicomTag t)
{
    stream->writeTag(t.group, t.element);
}
