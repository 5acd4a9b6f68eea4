#pragma once

// The failure of a codec call: the numbered message of what failed, filled
// with the name or status it concerns. A kind of image read failure, so that
// whoever makes an image from pixel data catches one exception.

#include "util/VMkReadException.h"

#include <cstdint>
#include <string>

class JPEGConvertException : public VMkReadException {
public:
    explicit JPEGConvertException(const std::string& text) : VMkReadException(text) {}

    // Message number with its "%d" field filled by the status.
    static JPEGConvertException withStatus(std::uint32_t message, int status);
    // Message number with its "%s" field filled by the text.
    static JPEGConvertException withText(std::uint32_t message, const std::string& text);
};
