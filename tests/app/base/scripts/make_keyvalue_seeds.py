#!/usr/bin/env python3
"""Writes seed blocks of the key-value table for the fuzz run into a folder."""
import os
import struct
import sys


def field(tag, data=b"", length=None):
    return bytes([tag]) + struct.pack("<H", len(data) if length is None else length) + data


def key_value(flag, key, value):
    out = field(0x20, b"\x01") if flag else b""
    if key:
        out += field(0x21, key)
    if value:
        out += field(0x22, value)
    return out + b"\x00"


def record(name, text, values):
    out = field(0x10, name) if name else b""
    if text:
        out += field(0x11, text)
    if values:
        out += field(0x12, b"", len(values)) + b"".join(values)
    return out + b"\x00"


def block(records):
    return struct.pack("<H", len(records)) + b"".join(records)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "empty": block([]),
        "golden": block([record(b"A", b"", [key_value(True, b"k", b"v")])]),
        "bare_value": block([record(b"A", b"", [key_value(False, b"", b"")])]),
        "second_text": block([record(b"R", "所見".encode(), [key_value(False, b"key", b"value"),
                                                            key_value(True, b"x", b"")])]),
        "two_records": block([record(b"", b"", []), record(b"B", b"t", [key_value(True, b"", b"w")])]),
        "lying_count": struct.pack("<H", 9) + record(b"A", b"", [key_value(False, b"k", b"v")]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
