#pragma once

// The key of one image or frame in the document's maps: SOP Instance UID
// (slot 0) and position number (slot 4), so that the frames of one
// multi-frame object stay distinct.

#include <cstdint>
#include <string>

class ImageInfo;

class ImageInfoKey {
public:
    explicit ImageInfoKey(const ImageInfo& record);
    ImageInfoKey(std::string uid, std::string position) : uid(std::move(uid)), position(std::move(position)) {}

    bool equals(const ImageInfoKey& other) const { return uid == other.uid && position == other.position; }
    bool operator==(const ImageInfoKey& other) const { return equals(other); }
    // The exclusive or of the two texts' hash values.
    std::uint32_t hash() const;

    std::string uid;
    std::string position;
};

struct ImageInfoKeyHash {
    std::size_t operator()(const ImageInfoKey& key) const { return key.hash(); }
};
