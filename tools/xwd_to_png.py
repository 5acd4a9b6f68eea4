#!/usr/bin/python3
"""Converts an X window dump (`xwd -root` or `xwd -id W`) of a TrueColor
screen to PNG, with nothing but the standard library, so that a screenshot
taken under Xvfb can be looked at and compared.

usage: xwd_to_png.py IN.xwd OUT.png
As a module: read_xwd(data) -> (width, height, rows of (r, g, b) bytes)."""

import struct
import sys
import zlib

Z_PIXMAP = 2
MSB_FIRST = 1


def _shift(mask):
    s = 0
    while mask and not mask & 1:
        mask >>= 1
        s += 1
    return s, mask


def read_xwd(data):
    if len(data) < 100:
        raise ValueError("not a window dump: too short")
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, _depth, width, height, _xoff, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask,
     green_mask, blue_mask, _bits_per_rgb, _cmap_entries, ncolors) = fields[:20]
    if version != 7 or pixmap_format != Z_PIXMAP or bits_per_pixel not in (24, 32):
        raise ValueError("unsupported window dump (version %d, format %d, %d bits)"
                         % (version, pixmap_format, bits_per_pixel))
    if width > 32768 or height > 32768 or bytes_per_line < width * bits_per_pixel // 8:
        raise ValueError("window dump with an impossible size")
    offset = header_size + ncolors * 12
    if offset + bytes_per_line * height > len(data):
        raise ValueError("window dump cut short")
    step = bits_per_pixel // 8
    masks = [_shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        out = bytearray(width * 3)
        for x in range(width):
            chunk = line[x * step: x * step + step]
            value = int.from_bytes(chunk, "big" if byte_order == MSB_FIRST else "little")
            for c, (shift, mask) in enumerate(masks):
                v = (value >> shift) & mask
                out[x * 3 + c] = v * 255 // mask if mask else 0
        rows.append(bytes(out))
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body
                + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_xwd(f.read())
    write_png(sys.argv[2], width, height, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
