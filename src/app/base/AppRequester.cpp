#include "app/base/AppRequester.h"

#include "settings/UrlEncode.h"

#include <algorithm>

void AppReplyReader::skip(std::uint64_t length)
{
    char buffer[4096];
    while (length > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, sizeof buffer));
        read(buffer, n);
        length -= n;
    }
}

std::string AppRequester::encodeValue(const std::string& utf8) const
{
    return util::urlEncode(utf8);
}
