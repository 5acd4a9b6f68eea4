#include "platform/PathKey.h"

#include "ui/base/Digest.h"

#include <filesystem>

namespace util {

namespace {
constexpr const char* kPathKeyPrefix = "QXpk";
}

std::string makePathKey(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::string base = std::filesystem::path(trimmed).stem().string();
    std::string key;
    if (!md5Hex(&key, (kPathKeyPrefix + base).c_str(), "0123456789abcdef"))
        return {};
    return key;
}

} // namespace util
