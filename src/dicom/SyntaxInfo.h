#pragma once

// One transfer syntax as the program knows it: whether objects in it are
// read, the byte order of its data set and the compression of its pixel
// data. The table of them (keyed by UID) is kept by the tag dictionary.

#include <map>
#include <memory>
#include <string>
#include <string_view>

class SyntaxInfo {
public:
    // Byte-order kinds.
    static constexpr int kImplicitLittle = 0;
    static constexpr int kExplicitLittle = 1;
    static constexpr int kExplicitBig = 2;
    // Compression codes.
    static constexpr int kNone = 0;
    static constexpr int kJpegBaseline = 1;
    static constexpr int kJpegExtended = 2;
    static constexpr int kJpegLossless = 3;
    static constexpr int kJpegHierarchical = 4;
    static constexpr int kJpegLS = 5;
    static constexpr int kJpeg2000 = 6;
    static constexpr int kMpeg2 = 7;
    static constexpr int kRle = 8;

    SyntaxInfo() = default;
    SyntaxInfo(bool supported, int byteOrderKind, int compression, std::string name)
        : supported(supported), byteOrderKind(byteOrderKind), compression(compression), name(std::move(name))
    {
    }
    virtual ~SyntaxInfo() = default;

    // Fills the entry from a settings value "support, byte order,
    // compression, name" (for example "ok, exp, jpg8, JPEG baseline"). False
    // for fewer than four words or an unknown byte order or compression; the
    // fields read before the fault stay set.
    bool parseOptions(std::string_view value);

    bool supported = false;
    int byteOrderKind = 0;
    int compression = -1;
    std::string name;
};

using SyntaxTable = std::map<std::string, std::unique_ptr<SyntaxInfo>>;
