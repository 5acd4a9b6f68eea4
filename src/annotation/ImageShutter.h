#pragma once

// The display shutter of an image record, built from the data set or from a
// shutter object: its kind and the keys that describe it, kept as given.

#include <map>
#include <memory>
#include <string>

class ImageShutter {
public:
    explicit ImageShutter(std::string kind = {}) : kind_(std::move(kind)) {}
    virtual ~ImageShutter() = default;
    ImageShutter(const ImageShutter&) = default;
    ImageShutter& operator=(const ImageShutter&) = delete;

    virtual std::unique_ptr<ImageShutter> clone() const { return std::make_unique<ImageShutter>(*this); }

    // "RECTANGULAR", "CIRCULAR" or "POLYGONAL".
    const std::string& getKind() const { return kind_; }
    const std::map<std::string, std::string>& keys() const { return keys_; }
    void setKey(const std::string& key, std::string value) { keys_[key] = std::move(value); }

private:
    std::string kind_;
    std::map<std::string, std::string> keys_;
};
