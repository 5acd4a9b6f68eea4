#include "settings/profile/LayoutProtocolList.h"

LayoutProtocolList::LayoutProtocolList(const LayoutProtocolList& other) : std::vector<std::unique_ptr<LayoutProtocol>>()
{
    reserve(other.size());
    for (const auto& protocol : other)
        push_back(protocol ? protocol->clone() : nullptr);
}

LayoutProtocolList& LayoutProtocolList::operator=(const LayoutProtocolList& other)
{
    if (this != &other) {
        LayoutProtocolList copy(other);
        swap(copy);
    }
    return *this;
}

bool operator==(const LayoutProtocolList& a, const LayoutProtocolList& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (a[i] != b[i])
                return false;
        } else if (!(*a[i] == *b[i])) {
            return false;
        }
    }
    return true;
}
