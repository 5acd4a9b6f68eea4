#pragma once

// The hanging protocols of a layout part, owned by the list. Copying the list
// copies every protocol (through its clone); two lists compare equal when
// their protocols do, in order.

#include "settings/profile/LayoutProtocol.h"

#include <memory>
#include <vector>

class LayoutProtocolList : public std::vector<std::unique_ptr<LayoutProtocol>> {
public:
    LayoutProtocolList() = default;
    LayoutProtocolList(const LayoutProtocolList& other);
    LayoutProtocolList& operator=(const LayoutProtocolList& other);
    LayoutProtocolList(LayoutProtocolList&&) noexcept = default;
    LayoutProtocolList& operator=(LayoutProtocolList&&) noexcept = default;
    ~LayoutProtocolList() = default;

    friend bool operator==(const LayoutProtocolList& a, const LayoutProtocolList& b);
};
