#pragma once

// The fat-area analysis of one image: its settings and results as keys,
// kept as they were given.

#include <map>
#include <string>

class FatAnalize {
public:
    FatAnalize() = default;
    virtual ~FatAnalize() = default;
    FatAnalize(const FatAnalize&) = delete;
    FatAnalize& operator=(const FatAnalize&) = delete;

    const std::map<std::string, std::string>& keys() const { return keys_; }
    void setKey(const std::string& key, std::string value) { keys_[key] = std::move(value); }

private:
    std::map<std::string, std::string> keys_;
};
