#pragma once

// Exact-name lookup below a root for the readers' tests, refusing absolute
// references, ".." and whatever resolves outside the root.

#include <filesystem>
#include <optional>
#include <string>

inline std::optional<std::filesystem::path> exactLookup(const std::filesystem::path& root, const std::string& reference)
{
    namespace fs = std::filesystem;
    std::string r = reference;
    for (char& c : r)
        if (c == '\\')
            c = '/';
    const fs::path p(r);
    if (r.empty() || p.is_absolute())
        return std::nullopt;
    for (const auto& part : p)
        if (part == "..")
            return std::nullopt;
    std::error_code ec;
    const fs::path full = root / p;
    if (!fs::exists(full, ec))
        return std::nullopt;
    const fs::path canon = fs::canonical(full, ec);
    const fs::path base = fs::canonical(root, ec);
    const fs::path rel = canon.lexically_relative(base);
    if (ec || rel.empty() || *rel.begin() == "..")
        return std::nullopt;
    return full;
}
