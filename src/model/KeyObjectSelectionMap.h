#pragma once

// The key object selections of a study. So far the map copies with the study.

class KeyObjectSelectionMap {
public:
    KeyObjectSelectionMap() = default;
    KeyObjectSelectionMap(const KeyObjectSelectionMap&) = default;
    KeyObjectSelectionMap& operator=(const KeyObjectSelectionMap&) = default;
    ~KeyObjectSelectionMap();

    int getCount() const { return 0; }
};
