#include "dicom/SyntaxInfo.h"

#include "util/TextUtil.h"

#include <array>
#include <vector>

bool SyntaxInfo::parseOptions(std::string_view value)
{
    std::vector<std::string> words = util::splitString(value, ",");
    if (words.size() < 4)
        return false;
    for (std::string& w : words)
        w = util::trim(w);
    supported = words[0] == "ok";

    static constexpr std::array<const char*, 3> kOrders = {"imp", "exp", "big"};
    int order = -1;
    for (std::size_t i = 0; i < kOrders.size(); ++i)
        if (words[1] == kOrders[i])
            order = static_cast<int>(i);
    if (order < 0)
        return false;
    byteOrderKind = order;

    static constexpr std::array<const char*, 9> kCompressions = {"raw",   "jpg8",  "jpg12", "jpgLL", "jpgEH",
                                                                 "jpgLS", "jpg2k", "mpeg",  "rle"};
    int code = -1;
    for (std::size_t i = 0; i < kCompressions.size(); ++i)
        if (words[2] == kCompressions[i])
            code = static_cast<int>(i);
    if (code < 0)
        return false;
    compression = code;
    name = words[3];
    return true;
}
