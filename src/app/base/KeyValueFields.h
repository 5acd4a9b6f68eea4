#pragma once

// The field layout shared by the records and key-values of the key-value
// block: a tag byte, a 16-bit little-endian length, then the data. Reads are
// bounded by the size of the block.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class KeyValueFields {
public:
    static constexpr std::size_t kHeaderBytes = 3;

    static void putHeader(std::vector<std::uint8_t>& out, std::uint8_t tag, std::size_t length)
    {
        out.push_back(tag);
        out.push_back(static_cast<std::uint8_t>(length & 0xFF));
        out.push_back(static_cast<std::uint8_t>((length >> 8) & 0xFF));
    }
    // A text field, written only for a non-empty text.
    static void putText(std::vector<std::uint8_t>& out, std::uint8_t tag, const std::string& text)
    {
        if (text.empty())
            return;
        putHeader(out, tag, text.size());
        out.insert(out.end(), text.begin(), text.end());
    }
    static std::size_t textBytes(const std::string& text) { return text.empty() ? 0 : kHeaderBytes + text.size(); }

    // The field header at pos; false when it does not fit before size.
    static bool readHeader(const std::uint8_t* data, std::size_t size, std::size_t pos, std::uint16_t& length)
    {
        if (pos > size || size - pos < kHeaderBytes)
            return false;
        length = static_cast<std::uint16_t>(data[pos + 1] | (data[pos + 2] << 8));
        return true;
    }
    // The text of length bytes at pos, ending early at a zero byte; false when
    // the data does not fit before size.
    static bool readText(const std::uint8_t* data, std::size_t size, std::size_t pos, std::size_t length,
                         std::string& text)
    {
        if (pos > size || size - pos < length)
            return false;
        const auto* begin = reinterpret_cast<const char*>(data + pos);
        const void* zero = std::memchr(begin, 0, length);
        text.assign(begin, zero ? static_cast<const char*>(zero) - begin : length);
        return true;
    }

    // Walks a sequence of fields from data[0] to its terminating zero byte.
    // onField(tag, length, pos) handles the field whose data starts at pos and
    // returns the data bytes it took (0 for an unknown field, of which only
    // the header is skipped), or kCutOff when the field runs past size.
    // Returns the bytes consumed with the terminating zero, or 0 when the
    // sequence is cut off by size.
    static constexpr std::size_t kCutOff = static_cast<std::size_t>(-1);
    template <class OnField>
    static std::size_t readFields(const std::uint8_t* data, std::size_t size, OnField onField)
    {
        std::size_t pos = 0;
        while (pos < size) {
            const std::uint8_t tag = data[pos];
            if (tag == 0)
                return pos + 1;
            std::uint16_t length = 0;
            if (!readHeader(data, size, pos, length))
                return 0;
            pos += kHeaderBytes;
            const std::size_t used = onField(tag, length, pos);
            if (used == kCutOff)
                return 0;
            pos += used;
        }
        return 0;
    }
};
