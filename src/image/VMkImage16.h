#pragma once

// A pixel image of signed 16-bit stored values, one sample per pixel.

#include "image/VMkImageWide.h"

class VMkImage16 final : public VMkImageWide<std::int16_t> {
public:
    explicit VMkImage16(std::string name = {}, int id = 0) : VMkImageWide(std::move(name), id) {}
};
