#include "util/ParseDoubles.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <charconv>
#include <cmath>
#include <string>
#include <typeinfo>

namespace util {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

double toDouble(std::string_view piece)
{
    while (!piece.empty() && isSpace(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && isSpace(piece.back()))
        piece.remove_suffix(1);
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value))
        throw boost::bad_lexical_cast(typeid(std::string), typeid(double));
    return value;
}

} // namespace

int parseDoubles(std::string_view text, std::string_view separators, double* out, int maxCount)
{
    int count = 0;
    std::size_t pos = 0;
    while (pos <= text.size() && count < maxCount) {
        std::size_t end = text.find_first_of(separators, pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(pos, end - pos);
        if (!piece.empty())
            out[count++] = toDouble(piece);
        pos = end + 1;
    }
    return count;
}

} // namespace util
