#include "model/ImageInfoKey.h"

#include "model/ImageInfo.h"

#include <functional>

ImageInfoKey::ImageInfoKey(const ImageInfo& record)
    : uid(record.getAttr(ImageAttr::SopInstanceUid)), position(record.getAttr(ImageAttr::PositionNo))
{
}

std::uint32_t ImageInfoKey::hash() const
{
    const std::hash<std::string> h;
    return static_cast<std::uint32_t>(h(uid) ^ h(position));
}
