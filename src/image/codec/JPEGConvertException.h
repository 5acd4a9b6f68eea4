#pragma once

// The failure of a codec call: the numbered message of what failed, filled
// with the name or status it concerns.

#include <cstdint>
#include <stdexcept>
#include <string>

class JPEGConvertException : public std::runtime_error {
public:
    explicit JPEGConvertException(const std::string& text) : std::runtime_error(text) {}

    // Message number with its "%d" field filled by the status.
    static JPEGConvertException withStatus(std::uint32_t message, int status);
    // Message number with its "%s" field filled by the text.
    static JPEGConvertException withText(std::uint32_t message, const std::string& text);
};
