#pragma once

// Text digests for password checks and short keys: MD5 in hexadecimal, and
// the traditional DES-based crypt(3) hash of Seventh Edition Unix (13
// characters, the first two being the salt). Password inputs are never
// logged; checks compare in constant time.

#include <string>
#include <string_view>

namespace util {

// The MD5 digest of text (its bytes up to the terminator) as 32 characters,
// each nibble mapped through the 16-character alphabet digits. result is
// emptied first; false for a null text or alphabet, or when the digest fails.
bool md5Hex(std::string* result, const char* text, const char* digits);

// The traditional crypt hash of key with the first two characters of salt:
// the key counts up to 8 characters (low 7 bits each); a salt character
// outside "./0-9A-Za-z" counts by the classic arithmetic. A one-character salt
// repeats itself in the output. Empty for a null key, a null or empty salt,
// or when the hash fails.
std::string desCrypt(const char* key, const char* salt);

// Equality of two texts in a time that depends on their lengths only.
bool constantTimeEquals(std::string_view a, std::string_view b);

// True when hashing password with storedHash as salt gives storedHash; a
// stored hash that is not 13 characters never matches.
bool checkDesCrypt(const char* password, std::string_view storedHash);

// True when the lower-case MD5 of password equals storedDigest (32
// hexadecimal characters, compared without regard to letter case).
bool checkMd5Hex(const char* password, std::string_view storedDigest);

} // namespace util
