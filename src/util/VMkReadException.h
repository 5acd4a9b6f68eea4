#pragma once

// The failure to read an image or a reply: carries the text to show.

#include <stdexcept>
#include <string>

class VMkReadException : public std::runtime_error {
public:
    explicit VMkReadException(const std::string& text) : std::runtime_error(text) {}
};
