#pragma once

// The payload that image and series items carry when they are dragged
// between windows, also between two running viewers. It is a byte string of
// records "key|length|value;" in ascending key order, the length being the
// value's byte count in decimal, so values may hold "|" and ";". In a
// transfer the payload is followed by one zero byte.

#include <map>
#include <string>
#include <string_view>

namespace MFCUtil {

using DragPayloadMap = std::map<std::string, std::string>;

// The MIME type under which a registered drag format travels.
std::string dragFormatMimeType(std::string_view formatName);

// False (and out untouched) when a key is empty or holds "|" or a zero byte,
// or a value holds a zero byte: such a map cannot travel intact.
bool writeDragPayload(std::string& out, const DragPayloadMap& map);

// The records up to the first damaged one; a truncated value, a missing ";",
// or a length that is not a non-negative decimal number ends the parse, and
// what was read before stays. A repeated key keeps the later value.
DragPayloadMap parseDragPayload(std::string_view payload);

// The text of transferred bytes: up to the first zero byte, never beyond the
// data's own size.
std::string dragTextFromBytes(const char* data, std::size_t size);

} // namespace MFCUtil
