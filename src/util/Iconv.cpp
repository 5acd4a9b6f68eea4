#include "util/Iconv.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include <iconv.h>

namespace util::iconvutil {
namespace {

const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

class Cache {
public:
    ~Cache()
    {
        for (auto& [key, cd] : cds_)
            if (cd != kInvalid)
                ::iconv_close(cd);
    }
    iconv_t get(const char* to, const char* from)
    {
        auto key = std::make_pair(std::string(to), std::string(from));
        auto it = cds_.find(key);
        if (it == cds_.end())
            it = cds_.emplace(key, ::iconv_open(to, from)).first;
        if (it->second != kInvalid)
            ::iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> cds_;
};

} // namespace

Descriptor descriptor(const char* to, const char* from)
{
    thread_local Cache cache;
    iconv_t cd = cache.get(to, from);
    return cd == kInvalid ? nullptr : cd;
}

bool run(Descriptor d, std::string& out, std::string_view in, bool strict, const OnBad& onBad)
{
    auto cd = static_cast<iconv_t>(d);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[512];
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
        int error = errno;
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1) && error == E2BIG)
            continue;
        if (r == static_cast<std::size_t>(-1) || (strict && r > 0)) {
            std::size_t skip = onBad(std::string_view(src, left), r == static_cast<std::size_t>(-1) && error == EINVAL);
            if (skip == 0)
                return false;
            skip = std::min(skip, left);
            src += skip;
            left -= skip;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return true;
}

} // namespace util::iconvutil
