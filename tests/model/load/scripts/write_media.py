#!/usr/bin/python3
"""Writes a medium the way the Windows save-to-media feature lays it out,
for the media index tests: index.qxx (CRLF lines, in the code page asked
for) and empty side files. Independent of the reader: the column positions
are written out here from the format's description.

    write_media.py <medium.json> <media folder>

The description: {"encoding": "cp932" | "utf-8", "file": {key: value},
"studies": [{"section": name, "layout": 53 | 44 | 27 | n, "study": {column: text},
             "info": {key: text}, "images": [image], "raw": [[key, value]]}],
"files": [relative paths to create], "raw_lines": [lines appended at the end],
"password": text (stored as the MD5 of its bytes in the encoding)}.
An image: {"uid", "series_uid", "series_no", "instance", "modality",
"frames", "file", "fields"}: fields overrides the row's length.
"""
import hashlib
import json
import os
import sys

# Study record: the column of each position, None for an empty position.
LAYOUT_53 = [1, 2, 3, 4, 5, 6, 8, 9, 10, 116, 12, 13, 14, None, None, None, 27, 28, 29, 44,
             43, 31, 32, 39, 33, 36, 47, 48, 49, None, None, None, None, 56, 57, 58, 59, 60,
             61, 62, 63, None, None, None, 30, 78, 79, 80, 81, 82, 83, 84, 85]
LAYOUT_27 = [1, 4, 5, 6, 8, 9, 116, None, 12, 13, 14, 2, 3, None, None, None, 47, 27, 28, 29,
             44, 43, 31, 32, 48, 49, 39]


def escape(text):
    return str(text).replace("\r\n", "\n").replace("\n", "^n^").replace(",", "^c^")


def study_line(entry):
    layout = entry.get("layout", 53)
    table = LAYOUT_27 if layout == 27 else LAYOUT_53[:44] if layout == 44 else LAYOUT_53
    count = layout if layout in (53, 44, 27) else layout
    values = entry.get("study", {})
    fields = []
    for i in range(count):
        column = table[i] if i < len(table) else None
        fields.append(escape(values.get(str(column), "")) if column is not None else "")
    return ",".join(fields)


def image_line(image):
    # Positions (1-based) 1 series UID, 2 series number, 5 protocol ... 4 modality,
    # 7 instance number, 36 frames, 37 file name.
    fields = [""] * 40
    fields[0] = image.get("series_uid", "1.2.3.4")
    fields[1] = image.get("series_no", "1")
    fields[3] = image.get("modality", "CT")
    fields[6] = image.get("instance", "1")
    fields[31] = image.get("sop_class", "1.2.840.10008.5.1.4.1.1.2")
    fields[35] = str(image.get("frames", ""))
    fields[36] = image.get("file", "")
    n = image.get("fields", 40)
    if n <= 40:
        fields = fields[:n]
    else:
        fields += ["extra"] * (n - 40)
    return ",".join(escape(f) for f in fields)


def main():
    medium = json.load(open(sys.argv[1], encoding="utf-8"))
    media = sys.argv[2]
    encoding = medium.get("encoding", "utf-8")
    os.makedirs(media, exist_ok=True)
    lines = ["[file]", "version=1"]
    for key, value in medium.get("file", {}).items():
        lines.append(f"{key}={value}")
    if "password" in medium:
        digest = hashlib.md5(medium["password"].encode(encoding)).hexdigest()
        lines.append("lock=true")
        lines.append(f"passWord={digest}")
    for study in medium.get("studies", []):
        lines.append(f"[{study['section']}]")
        lines.append("STUDYINFO=" + study_line(study))
        for key, value in study.get("info", {}).items():
            lines.append(f"{key}={value}")
        for image in study.get("images", []):
            lines.append(f"{image['uid']}=" + image_line(image))
        for key, value in study.get("raw", []):
            lines.append(f"{key}={value}")
    lines += medium.get("raw_lines", [])
    with open(os.path.join(media, "index.qxx"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode(encoding))
    for relative in medium.get("files", []):
        path = os.path.join(media, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(b"placeholder")


if __name__ == "__main__":
    main()
