#pragma once

// The key bindings of one modifier combination, by virtual-key code.

#include "view/base/KeyConfigItem.h"

#include <map>
#include <memory>

class KeyConfigMap {
public:
    KeyConfigMap() = default;
    KeyConfigMap(const KeyConfigMap& other) { *this = other; }
    KeyConfigMap& operator=(const KeyConfigMap& other);

    // The binding of a key, null when it has none.
    const KeyConfigItem* findCommand(unsigned key) const;
    // Binds the key; command 0 removes its binding.
    void setCommand(unsigned key, unsigned command, bool global);
    void clear() { items.clear(); }
    std::size_t size() const { return items.size(); }
    const std::map<unsigned, std::unique_ptr<KeyConfigItem>>& entries() const { return items; }
    bool operator==(const KeyConfigMap& other) const;

private:
    std::map<unsigned, std::unique_ptr<KeyConfigItem>> items;
};
