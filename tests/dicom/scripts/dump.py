#!/usr/bin/python3
"""Prints every element of a DICOM file's data set, one line each, in the
form the data-set tests print their own reading: path, tag, VR and the value
bytes in hexadecimal (numbers little-endian, texts without trailing blanks
and NULs). VRs of implicit-VR files come from DCMTK's dictionary."""
import re
import sys

import pydicom
from pydicom.dataelem import RawDataElement

UNITS = {'US': 2, 'SS': 2, 'OW': 2, 'AT': 2, 'UL': 4, 'SL': 4, 'FL': 4, 'OF': 4, 'OL': 4,
         'FD': 8, 'OD': 8, 'OV': 8, 'SV': 8, 'UV': 8}
TEXT = {'AE', 'AS', 'CS', 'DA', 'DS', 'DT', 'IS', 'LO', 'LT', 'PN', 'SH', 'ST', 'TM', 'UC', 'UI', 'UR', 'UT'}
PSEUDO = {'xs': 'US', 'ox': 'OW', 'lt': 'OW', 'px': 'OW', 'up': 'UL'}


def load_dictionary(path):
    vrs = {}
    for line in open(path, encoding='latin-1'):
        m = re.match(r'\(([0-9A-F]{4}),([0-9A-F]{4})\)\t(\w\w)\t', line)
        if m:
            vrs[(int(m.group(1), 16) << 16) | int(m.group(2), 16)] = PSEUDO.get(m.group(3), m.group(3))
    return vrs


def swap(data, unit):
    out = bytearray()
    for i in range(0, len(data) - len(data) % unit, unit):
        out += data[i:i + unit][::-1]
    return bytes(out)


def dump(ds, prefix, little, implicit, vrs, out):
    for tag in sorted(ds._dict.keys()):
        raw = ds._dict[tag]
        if tag.element == 0 or tag.group == 0x0002:
            continue
        if implicit:
            vr = vrs.get(int(tag), 'UN')
        else:
            vr = raw.VR
        name = '%s%04X,%04X' % (prefix, tag.group, tag.element)
        if vr == 'SQ':
            seq = ds[tag].value
            out.append('%s SQ %d' % (name, len(seq)))
            for i, item in enumerate(seq):
                dump(item, '%s[%d]/' % (name, i), little, implicit, vrs, out)
            continue
        value = raw.value if isinstance(raw, RawDataElement) else ds.get_item(tag).value
        value = value or b''
        if vr in TEXT:
            value = value.rstrip(b' \0')
        elif not little and vr in UNITS:
            value = swap(value, UNITS[vr])
        out.append('%s %s %s' % (name, vr, value.hex()))


def main(path, dic_path):
    ds = pydicom.dcmread(path)
    ts = ds.file_meta.TransferSyntaxUID
    out = []
    dump(ds, '', ts != '1.2.840.10008.1.2.2', ts == '1.2.840.10008.1.2', load_dictionary(dic_path), out)
    print('\n'.join(out))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
