#include "model/load/MediaLock.h"

#include "ui/base/Digest.h"
#include "util/CodePage.h"

#include <algorithm>

MediaLock::MediaLock(std::string storedDigest_, std::string hexDigits_)
    : storedDigest(std::move(storedDigest_)), hexDigits(std::move(hexDigits_))
{
}

MediaLock::~MediaLock()
{
    wipe(storedDigest);
}

void MediaLock::wipe(std::string& text)
{
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

MediaLock::Result MediaLock::check(const std::string& typed) const
{
    if (typed.find('\0') != std::string::npos || hexDigits.size() != 16)
        return Result::encodeFailed;
    std::string legacy = util::fromUtf8(typed);
    std::string back = util::toUtf8(legacy);
    const bool lossless = back == typed;
    wipe(back);
    std::string digest;
    bool any = false;
    bool matched = false;
    if (lossless) {
        if (util::md5Hex(&digest, legacy.c_str(), hexDigits.c_str())) {
            any = true;
            matched = util::constantTimeEquals(digest, storedDigest);
        }
    }
    wipe(legacy);
    std::string utf8Digest;
    if (util::md5Hex(&utf8Digest, typed.c_str(), hexDigits.c_str())) {
        any = true;
        matched = util::constantTimeEquals(utf8Digest, storedDigest) || matched;
    }
    if (!any)
        return Result::encodeFailed;
    return matched ? Result::match : Result::mismatch;
}
