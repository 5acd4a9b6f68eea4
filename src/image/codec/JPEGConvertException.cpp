#include "image/codec/JPEGConvertException.h"

#include "util/Messages.h"

namespace {

// The text of the message with its first printf field (%d or %s) replaced.
std::string fill(std::uint32_t message, const std::string& value)
{
    std::string text = util::getMessage(message);
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 's'))
            return text.replace(i, 2, value);
    // A text missing from the table still tells the number and the value.
    return text.empty() ? "message " + std::to_string(message) + ": " + value : text;
}

} // namespace

JPEGConvertException JPEGConvertException::withStatus(std::uint32_t message, int status)
{
    return JPEGConvertException(fill(message, std::to_string(status)));
}

JPEGConvertException JPEGConvertException::withText(std::uint32_t message, const std::string& text)
{
    return JPEGConvertException(fill(message, text));
}
