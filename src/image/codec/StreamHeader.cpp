#include "image/codec/StreamHeader.h"

namespace {

unsigned be16(const std::uint8_t* p) { return (unsigned(p[0]) << 8) | p[1]; }
std::uint32_t be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool plausible(const StreamHeader& h)
{
    return h.width > 0 && h.height > 0 && h.components > 0 && h.precision > 0 && h.precision <= 16;
}

bool isJpegFrameMarker(unsigned m)
{
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC), and SOF55 of JPEG-LS.
    return (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) || m == 0xF7;
}

bool scanJpeg(const std::uint8_t* data, std::size_t length, StreamHeader& out)
{
    std::size_t pos = 2;  // after SOI
    while (pos + 4 <= length) {
        if (data[pos] != 0xFF)
            return false;
        const unsigned marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)  // EOI or SOS before any frame header
            return false;
        const unsigned segment = be16(data + pos + 2);
        if (segment < 2 || pos + 2 + segment > length)
            return false;
        if (isJpegFrameMarker(marker)) {
            const std::uint8_t* p = data + pos + 4;
            if (segment < 8)
                return false;
            out.marker = int(marker);
            out.precision = p[0];
            out.height = int(be16(p + 1));
            out.width = int(be16(p + 3));
            out.components = p[5];
            if (segment < 8 + 3u * unsigned(out.components))
                return false;
            for (int c = 1; c < out.components; ++c)
                if (p[6 + 3 * c + 1] != p[6 + 1])
                    out.subsampled = true;
            if (marker == 0xF7)
                out.coding = StreamHeader::JpegLS;
            else if (marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF)
                out.coding = StreamHeader::JpegLossless;
            else if (out.precision == 8)
                out.coding = StreamHeader::JpegLossy8;
            else if (out.precision == 12)
                out.coding = StreamHeader::JpegLossy12;
            else
                return false;  // DCT processes know only 8 and 12 bits
            return plausible(out);
        }
        pos += 2 + segment;
    }
    return false;
}

bool scanCodestream(const std::uint8_t* data, std::size_t length, StreamHeader& out)
{
    // SOC, then SIZ: Lsiz Rsiz Xsiz Ysiz XOsiz YOsiz XTsiz YTsiz XTOsiz YTOsiz Csiz, then per component
    // Ssiz XRsiz YRsiz.
    if (length < 4 + 38 + 3 || be16(data) != 0xFF4F || be16(data + 2) != 0xFF51)
        return false;
    const std::uint8_t* p = data + 4;
    const unsigned segment = be16(p);
    const std::uint32_t xsiz = be32(p + 4), ysiz = be32(p + 8), xo = be32(p + 12), yo = be32(p + 16);
    const unsigned csiz = be16(p + 36);
    if (xsiz <= xo || ysiz <= yo || csiz == 0 || segment < 38 + 3 * csiz || 4 + std::size_t(segment) > length)
        return false;
    if (xsiz - xo > 0xFFFF || ysiz - yo > 0xFFFF)
        return false;
    out.marker = 0x51;
    out.width = int(xsiz - xo);
    out.height = int(ysiz - yo);
    out.components = int(csiz);
    out.precision = (p[38] & 0x7F) + 1;
    out.isSigned = (p[38] & 0x80) != 0;
    for (unsigned c = 0; c < csiz; ++c) {
        const std::uint8_t* comp = p + 38 + 3 * c;
        if ((comp[0] & 0x7F) + 1 != out.precision || comp[1] != 1 || comp[2] != 1)
            out.subsampled = true;
    }
    return plausible(out);
}

bool scanJp2(const std::uint8_t* data, std::size_t length, StreamHeader& out)
{
    std::size_t pos = 0;
    while (pos + 8 <= length) {
        std::uint64_t box = be32(data + pos);
        const std::uint32_t type = be32(data + pos + 4);
        std::size_t header = 8;
        if (box == 1) {
            if (pos + 16 > length)
                return false;
            box = (std::uint64_t(be32(data + pos + 8)) << 32) | be32(data + pos + 12);
            header = 16;
        } else if (box == 0) {
            box = length - pos;
        }
        if (box < header || box > length - pos)
            return false;
        if (type == 0x6A703263)  // 'jp2c'
            return scanCodestream(data + pos + header, std::size_t(box) - header, out);
        pos += std::size_t(box);
    }
    return false;
}

} // namespace

bool StreamHeader::scan(const std::uint8_t* data, std::size_t length, StreamHeader& out)
{
    out = StreamHeader();
    if (!data || length < 4)
        return false;
    bool found = false;
    if (data[0] == 0xFF && data[1] == 0xD8) {
        found = scanJpeg(data, length, out);
    } else if (data[0] == 0xFF && data[1] == 0x4F) {
        found = scanCodestream(data, length, out);
        out.coding = J2kCodestream;
    } else if (length >= 12 && be32(data) == 12 && be32(data + 4) == 0x6A502020) {  // 'jP  '
        found = scanJp2(data, length, out);
        out.coding = Jp2File;
    }
    if (!found)
        out = StreamHeader();
    return found;
}
