#pragma once

// The password lock of a medium or a reading-state file: the stored value is
// the MD5 of the password as the Windows writer typed it, in the language's
// legacy code page (CP932 on Japanese media), as 32 digits of a given
// alphabet. A gate in the reader only: the files themselves stay readable.
// The typed text is never logged and is compared in constant time.

#include <string>

class MediaLock {
public:
    // The digit alphabet the save feature writes.
    static constexpr const char* kHexDigits = "0123456789abcdef";

    enum class Result { match, mismatch, encodeFailed };

    MediaLock(std::string storedDigest, std::string hexDigits);
    ~MediaLock();
    MediaLock(const MediaLock&) = delete;
    MediaLock& operator=(const MediaLock&) = delete;

    // The typed text (UTF-8) against the stored digest: its bytes in the
    // legacy code page when it converts without loss, and its UTF-8 bytes.
    Result check(const std::string& typed) const;

    const std::string& getStoredDigest() const { return storedDigest; }
    const std::string& getHexDigits() const { return hexDigits; }

    // Overwrites the text's bytes before it is released.
    static void wipe(std::string& text);

private:
    std::string storedDigest;
    std::string hexDigits;
};
