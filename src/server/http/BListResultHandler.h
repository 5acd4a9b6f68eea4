#pragma once

// A reply of binary values: one owned buffer per column item, in the order
// received; a new result (begin item) drops the buffers before it.

#include "server/http/VMkHandler.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BListResultHandler : public VMkHandler {
public:
    BListResultHandler() = default;
    ~BListResultHandler() override;

    void onBegin() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

    // The buffer at index, or null outside the list.
    const std::vector<std::uint8_t>* get(std::size_t index) const;
    std::size_t size() const { return buffers.size(); }

private:
    std::vector<std::vector<std::uint8_t>> buffers;
};
