// The tone curves of OpacityData: gamma curves, symmetric gamma curves and
// curves read from curve files or server profiles.

#include "image/OpacityData.h"

#include "image/ILineRequester.h"
#include "image/ProfileFiles.h"
#include "settings/UrlEncode.h"
#include "util/Messages.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace {

constexpr int kMsgGamma = 977;

// "%g": at most six significant digits, trailing zeros dropped.
std::string formatG(double value)
{
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::uint8_t roundedEntry(double v)
{
    const auto r = static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5);
    return static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

std::uint8_t hexEntry(const std::string& line)
{
    unsigned value = 0;
    if (std::sscanf(line.c_str(), "%x", &value) != 1)
        return 0;
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

void OpacityData::setCurve(const std::uint8_t (&table)[256], int kind, double gamma, std::string name)
{
    bits_ = 8;
    if (!data_ && storage_.allocate(256)) {
        data_ = storage_.elements();
        tableSize_ = 256;
        tableBase_ = 0;
    }
    if (data_ && tableSize_ >= 256 && bits_ == 8)
        std::memcpy(data_, table, 256);
    kind_ = kind;
    gamma_ = gamma;
    count_ = 256;
    name_ = std::move(name);
}

bool OpacityData::buildGamma(double gamma, bool exponentIsGamma)
{
    const double e = exponentIsGamma ? gamma : 1 / gamma;
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = roundedEntry(std::pow(i / 255.0, e) * 255);
    setCurve(table, Gamma, gamma, util::getMessage(kMsgGamma) + "=" + formatG(gamma));
    return true;
}

bool OpacityData::buildSymmetricGamma(double gamma, bool exponentIsGamma)
{
    const double e = exponentIsGamma ? gamma : 1 / gamma;
    std::uint8_t table[256];
    for (int i = 0; i < 128; ++i) {
        const std::uint8_t r = roundedEntry(std::pow(i / 127.0, e) * 127);
        table[i] = r;
        table[255 - i] = static_cast<std::uint8_t>(255 - r);
    }
    setCurve(table, SymmetricGamma, gamma, util::getMessage(kMsgGamma) + "(S)=" + formatG(gamma));
    return true;
}

bool OpacityData::load(ILineRequester* requester, const std::string& folder, const std::string& name)
{
    clear();
    // The name comes from reading states and profiles: it must stay a name
    // inside the curve folder.
    if (!util::isPlainFileName(name))
        return false;
    std::vector<std::string> lines;
    const std::string curveFolder = util::resolveProfileFolder(folder);
    if (!curveFolder.empty()) {
        std::vector<std::string> all;
        util::readTextLines(curveFolder + name + ".crv", all);
        for (std::string& line : all)
            if (!line.empty())
                lines.push_back(std::move(line));
    }
    if (lines.empty() && requester) {
        const std::string params =
            "TYPE=" + util::urlEncode("Opacity") + "&NAME=" + util::urlEncode(name + "." + "crv");
        try {
            requester->requestLines("getProfile", params, lines, true);
        } catch (const std::exception&) {
            return false;
        }
    }
    if (lines.empty())
        return false;
    const std::size_t n = lines.size();
    std::uint8_t table[256];
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = hexEntry(lines[n == 256 ? i : i * n / 256]);
    setCurve(table, CurveFile, 0, name);
    return true;
}

std::unique_ptr<OpacityData> OpacityData::create(ILineRequester* requester, int kind, const std::string& folder,
                                                 const std::string& name, double gamma, bool exponentIsGamma)
{
    auto curve = std::make_unique<OpacityData>();
    bool built = false;
    switch (kind) {
    case CurveFile:
        built = curve->load(requester, folder, name);
        break;
    case Gamma:
        built = curve->buildGamma(gamma, exponentIsGamma);
        break;
    case SymmetricGamma:
        built = curve->buildSymmetricGamma(gamma, exponentIsGamma);
        break;
    default:
        break;
    }
    if (!built)
        return nullptr;
    return curve;
}
