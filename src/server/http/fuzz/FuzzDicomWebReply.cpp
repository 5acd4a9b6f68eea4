// Feeds arbitrary bytes to the DICOMweb reply parsing: the first line is a
// Content-Type whose boundary splits the rest as a multipart body, the
// second a Warning header.
#include "server/http/CInetHttpThread.h"
#include "server/http/VMkRequesterDicomWeb.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t firstEnd = text.find('\n');
    const std::string contentType = text.substr(0, firstEnd);
    std::size_t rest = firstEnd == std::string::npos ? size : firstEnd + 1;
    const std::size_t secondEnd = text.find('\n', rest);
    const std::string warning = text.substr(rest, secondEnd == std::string::npos ? std::string::npos : secondEnd - rest);
    rest = secondEnd == std::string::npos ? size : secondEnd + 1;

    bool is299 = false;
    int count = 0;
    CInetHttpThread::parseWarning(warning, is299, count);
    if (count < 0 || (count > 0 && !is299))
        __builtin_trap();

    const std::string boundary = CInetHttpThread::parseBoundary(contentType);
    if (boundary.size() > contentType.size())
        __builtin_trap();
    std::vector<VMkRequesterDicomWeb::Part> parts;
    std::string headersText;
    const bool ok = VMkRequesterDicomWeb::splitMultipart(data + rest, size - rest, boundary, parts, headersText);
    std::size_t total = 0;
    for (const auto& part : parts)
        total += part.length();
    if (total > size - rest || (!ok && !parts.empty()) || headersText.size() > (size - rest) * 2 + 1)
        __builtin_trap();
    return 0;
}
