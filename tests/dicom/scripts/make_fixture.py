#!/usr/bin/python3
"""Writes a DICOM file (explicit VR little endian) holding one element of
every VR, sequences nested several deep and a small native pixel data.
Tags are taken from DCMTK's dictionary where pydicom agrees on the VR."""
import re
import struct
import sys

import pydicom
from pydicom.datadict import dictionary_VR
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

VALUES = {
    'AE': 'STORESCP', 'AS': '045Y', 'CS': 'ORIGINAL\\PRIMARY', 'DA': '20240131',
    'DS': '1.5\\-2.25', 'DT': '20240131123000.5', 'IS': '42\\-7', 'LO': 'Long string',
    'LT': 'Long text\\with backslash', 'PN': 'Doe^John', 'SH': 'Short', 'ST': 'Short text',
    'TM': '123000.25', 'UC': 'Unlimited characters ' * 4, 'UI': '1.2.840.10008.5.1.4.1.1.2',
    'UR': 'http://example.com/a b', 'UT': 'Unlimited text',
    'US': [1, 65535], 'SS': [-2, 3], 'UL': [4294967295, 7], 'SL': [-5, 6],
    'FL': [1.5, -0.25], 'FD': [3.141592653589793, -1e300], 'SV': [-(2 ** 62), 9],
    'UV': [2 ** 63 + 5, 1], 'AT': [0x00280010, 0x7FE00010],
    'OB': bytes(range(7)), 'OW': struct.pack('<4H', 1, 2, 0x1234, 0xFFFF),
    'OF': struct.pack('<2f', 1.0, -2.5), 'OD': struct.pack('<2d', 0.5, 1e-300),
    'OL': struct.pack('<2L', 1, 0xDEADBEEF), 'OV': struct.pack('<2Q', 1, 2 ** 64 - 1),
    'UN': b'\x01\x02\x03\x04',
}
SKIP = {(0x0008, 0x0005), (0x0028, 0x0002), (0x0028, 0x0008), (0x0028, 0x0010), (0x0028, 0x0011),
        (0x0028, 0x0100), (0x7FE0, 0x0010), (0x0028, 0x0009)}


def pick_tags(dic_path):
    chosen = {}
    for line in open(dic_path, encoding='latin-1'):
        m = re.match(r'\(([0-9A-F]{4}),([0-9A-F]{4})\)\t(\w\w)\t(\w+)\t[^\t]*\t(\w+)', line)
        if not m or m.group(5) != 'DICOM':
            continue
        group, element, vr = int(m.group(1), 16), int(m.group(2), 16), m.group(3)
        if group < 0x0008 or group > 0x0072 or (group, element) in SKIP or vr in chosen:
            continue
        try:
            if dictionary_VR((group << 16) | element) != vr:
                continue
        except KeyError:
            continue
        chosen[vr] = (group, element)
    return chosen


def main(out_path, dic_path):
    tags = pick_tags(dic_path)
    ds = Dataset()
    for vr, value in VALUES.items():
        if vr == 'UN':
            ds.add_new(0x00091010, 'UN', value)
            continue
        group, element = tags[vr]
        ds.add_new((group << 16) | element, vr, value)
    # Sequences nested four deep, the inner items holding a few values.
    seq_tag = 0x00081115  # Referenced Series Sequence
    inner = None
    for depth in range(4):
        item = Dataset()
        item.SeriesInstanceUID = '1.2.3.%d' % depth
        item.add_new(0x00200013, 'IS', str(depth))
        if inner is not None:
            item.add_new(seq_tag, 'SQ', Sequence([inner, Dataset()]))
        inner = item
    ds.add_new(seq_tag, 'SQ', Sequence([inner]))
    ds.SamplesPerPixel = 1
    ds.NumberOfFrames = '2'
    ds.Rows = 4
    ds.Columns = 4
    ds.BitsAllocated = 16
    ds.PixelData = struct.pack('<32H', *range(32))
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = '1.2.840.10008.5.1.4.1.1.7'
    meta.MediaStorageSOPInstanceUID = '1.2.3.4.5'
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.file_meta = meta
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(out_path, write_like_original=False)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
