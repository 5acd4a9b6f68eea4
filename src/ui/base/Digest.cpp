#include "ui/base/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <crypt.h>

#include <cstring>
#include <memory>

namespace util {

namespace {

constexpr char kCryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The 6 bits that the classic crypt takes from a salt character, with its
// arithmetic on a signed char, so that any byte (also the terminator of a
// one-character salt) maps to the same bits as there.
int saltBits(char c)
{
    int v = static_cast<signed char>(c);
    if (v > 'Z')
        v -= 6;
    if (v > '9')
        v -= 7;
    v -= '.';
    return v & 63;
}

} // namespace

bool md5Hex(std::string* result, const char* text, const char* digits)
{
    if (!result)
        return false;
    result->clear();
    if (!text || !digits || std::strlen(digits) < 16)
        return false;
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text, std::strlen(text), value, &size, EVP_md5(), nullptr) != 1 || size != 16)
        return false;
    result->reserve(32);
    for (unsigned i = 0; i < size; ++i) {
        result->push_back(digits[value[i] >> 4]);
        result->push_back(digits[value[i] & 15]);
    }
    return true;
}

std::string desCrypt(const char* key, const char* salt)
{
    if (!key || !salt || !salt[0])
        return {};
    // libcrypt takes the salt from its own alphabet only: pass the characters
    // that carry the same bits, and put the caller's characters back in front.
    const char first = salt[0];
    const char second = salt[1];
    const char canonical[3] = {kCryptAlphabet[saltBits(first)], kCryptAlphabet[saltBits(second)], '\0'};
    // Only the first 8 key characters count; a shorter copy keeps libcrypt
    // from reading a long key at all.
    char shortKey[9] = {};
    std::strncpy(shortKey, key, 8);

    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* hash = crypt_r(shortKey, canonical, data.get());
    std::string out;
    if (hash && std::strlen(hash) == 13 && hash[0] != '*') {
        out = hash;
        out[0] = first;
        out[1] = second ? second : first;
    }
    explicit_bzero(data.get(), sizeof(crypt_data));
    explicit_bzero(shortKey, sizeof shortKey);
    return out;
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool checkDesCrypt(const char* password, std::string_view storedHash)
{
    if (!password || storedHash.size() != 13)
        return false;
    const std::string salt(storedHash.substr(0, 2));
    const std::string hash = desCrypt(password, salt.c_str());
    return hash.size() == 13 && constantTimeEquals(hash, storedHash);
}

bool checkMd5Hex(const char* password, std::string_view storedDigest)
{
    if (storedDigest.size() != 32)
        return false;
    std::string hash;
    if (!md5Hex(&hash, password, "0123456789abcdef"))
        return false;
    std::string stored(storedDigest);
    for (char& c : stored)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return constantTimeEquals(hash, stored);
}

} // namespace util
