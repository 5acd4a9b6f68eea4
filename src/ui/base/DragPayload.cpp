#include "ui/base/DragPayload.h"

#include "util/TextUtil.h"

#include <cstring>

namespace MFCUtil {

std::string dragFormatMimeType(std::string_view formatName)
{
    std::string type = "application/x-qximage-";
    type += formatName;
    return type;
}

bool writeDragPayload(std::string& out, const DragPayloadMap& map)
{
    std::string payload;
    for (const auto& [key, value] : map) {
        if (key.empty() || key.find_first_of(std::string_view("|\0", 2)) != std::string::npos ||
            value.find('\0') != std::string::npos)
            return false;
        payload += key;
        payload += '|';
        payload += std::to_string(value.size());
        payload += '|';
        payload += value;
        payload += ';';
    }
    out = std::move(payload);
    return true;
}

DragPayloadMap parseDragPayload(std::string_view payload)
{
    DragPayloadMap map;
    std::size_t pos = 0;
    while (pos < payload.size()) {
        const std::size_t bar1 = payload.find('|', pos);
        if (bar1 == std::string_view::npos)
            break;
        const std::size_t bar2 = payload.find('|', bar1 + 1);
        if (bar2 == std::string_view::npos)
            break;
        std::int32_t length = 0;
        if (!util::parseInt32(payload.substr(bar1 + 1, bar2 - bar1 - 1), length) || length < 0)
            break;
        const std::size_t start = bar2 + 1;
        const std::size_t size = static_cast<std::size_t>(length);
        if (payload.size() - start < size + 1 || payload[start + size] != ';')
            break;
        map[std::string(payload.substr(pos, bar1 - pos))] = std::string(payload.substr(start, size));
        pos = start + size + 1;
    }
    return map;
}

std::string dragTextFromBytes(const char* data, std::size_t size)
{
    if (!data)
        return {};
    const void* zero = std::memchr(data, 0, size);
    return std::string(data, zero ? static_cast<const char*>(zero) - data : size);
}

} // namespace MFCUtil
