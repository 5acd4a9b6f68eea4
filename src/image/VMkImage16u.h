#pragma once

// A pixel image of unsigned 16-bit stored values, one sample per pixel.

#include "image/VMkImageWide.h"

class VMkImage16u final : public VMkImageWide<std::uint16_t> {
public:
    explicit VMkImage16u(std::string name = {}, int id = 0) : VMkImageWide(std::move(name), id) {}
};
