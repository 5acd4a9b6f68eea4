#include "dicom/SyntaxInfo.h"

#include "util/TextUtil.h"

#include <array>
#include <vector>

namespace {

template <std::size_t N>
int indexOf(const std::array<const char*, N>& words, const std::string& word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i])
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool SyntaxInfo::parseOptions(std::string_view value)
{
    std::vector<std::string> words = util::splitString(value, ",");
    if (words.size() < 4)
        return false;
    for (std::string& w : words)
        w = util::trim(w);
    supported = words[0] == "ok";

    static constexpr std::array<const char*, 3> kOrders = {"imp", "exp", "big"};
    static constexpr std::array<const char*, 9> kCompressions = {"raw",   "jpg8",  "jpg12", "jpgLL", "jpgEH",
                                                                 "jpgLS", "jpg2k", "mpeg",  "rle"};
    const int order = indexOf(kOrders, words[1]);
    if (order < 0)
        return false;
    byteOrderKind = order;
    const int code = indexOf(kCompressions, words[2]);
    if (code < 0)
        return false;
    compression = code;
    name = words[3];
    return true;
}
