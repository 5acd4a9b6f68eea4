#!/usr/bin/python3
"""Writes the built-in tag dictionary text from the dictionary data that
Debian's DICOM packages ship: DCMTK's dicom.dic (tags, VRs, keywords, VMs of
the standard and its retired entries) and pydicom's data dictionary (the
attribute names, and the entries DCMTK's edition lacks).

Run once by hand when the dictionary is to follow a newer edition:
    tools/gen_tagdic.py /usr/share/libdcmtk17/dicom.dic src/dicom/TagDic.dic

Each line: group (4 hex), blank, element (4 hex), blank, VR (2), blank,
two multiplicity characters, blank, then the text part
    name TAB format TAB scale TAB keyword TAB VM [TAB R]
ended by CR LF. R marks a retired entry. Groups 50xx and 60xx are written
once as 5000 and 6000.
"""
import re
import sys

from pydicom._dicom_dict import DicomDictionary, RepeatersDictionary

# Display formats of the built-in dictionary.
FORMATS = {
    (0x0018, 0x0060): ('%g kVp', ''),
    (0x0018, 0x0082): ('TI:%g', ''),
    (0x0018, 0x1150): ('%g msec', ''),
    (0x0018, 0x1151): ('%g mA', ''),
    (0x0018, 0x1153): ('%g mAs', '0.001'),
    (0x0018, 0x11A0): ('%g mm', ''),
    (0x0018, 0x11A2): ('%g N', ''),
}
PSEUDO_VR = {'xs': 'US', 'ox': 'OW', 'lt': 'OW', 'px': 'OW', 'up': 'UL', 'na': '**'}
LINE = re.compile(r'\(([0-9A-F]{4})(?:-([0-9A-F]{4}))?,([0-9A-F]{4})\)\t(\w\w)\t(\w+)\t([^\t]+)\t(\S+)')


def first_vr(vr):
    if vr == 'NONE':
        return '**'
    if 'OW' in vr:
        return 'OW'
    return vr.split(' or ')[0]


def vm_code(vm):
    """The two multiplicity characters of a VM text: "1" -> "1 ",
    "1-n" -> "n ", "2-2n" -> "2n", "1-32" -> "32"."""
    last = vm.split('-')[-1]
    if last == 'n':
        return 'n '
    if last.endswith('n'):
        return last[:2].ljust(2)
    if len(last) > 2:
        return 'n '
    return last.ljust(2)


def name_from_keyword(keyword):
    return re.sub(r'(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])', ' ', keyword)


def main(dcmtk_path, out_path):
    entries = {}
    for line in open(dcmtk_path, encoding='latin-1'):
        m = LINE.match(line)
        if not m or m.group(7) not in ('DICOM', 'DICOM/retired'):
            continue
        group, last, element = int(m.group(1), 16), m.group(2), int(m.group(3), 16)
        if last is not None:
            if (group, int(last, 16)) not in ((0x5000, 0x50FF), (0x6000, 0x60FF)):
                continue
        vr = PSEUDO_VR.get(m.group(4), m.group(4))
        keyword = m.group(5)
        retired = m.group(7) == 'DICOM/retired'
        if keyword.startswith('RETIRED_'):
            keyword = keyword[len('RETIRED_'):]
        entries[(group, element)] = {'vr': vr, 'vm': m.group(6), 'keyword': keyword,
                                     'name': name_from_keyword(keyword), 'retired': retired}
    # pydicom: the names, and the entries of a newer edition.
    for tag, (vr, vm, name, retired, keyword) in DicomDictionary.items():
        key = (tag >> 16, tag & 0xFFFF)
        e = entries.get(key)
        if e is None:
            entries[key] = {'vr': first_vr(vr), 'vm': vm, 'keyword': keyword, 'name': name,
                            'retired': retired == 'Retired'}
        else:
            e['name'] = name
            e['retired'] = retired == 'Retired'
            if keyword:
                e['keyword'] = keyword
    for mask, (vr, vm, name, retired, keyword) in RepeatersDictionary.items():
        if mask[:4] not in ('50xx', '60xx') or 'x' in mask[4:]:
            continue
        key = (int(mask[:2], 16) << 8, int(mask[4:], 16))
        if key in entries:
            entries[key]['name'] = name
        else:
            entries[key] = {'vr': first_vr(vr), 'vm': vm, 'keyword': keyword, 'name': name,
                            'retired': retired == 'Retired'}

    with open(out_path, 'wb') as out:
        for (group, element) in sorted(entries):
            e = entries[(group, element)]
            fmt, scale = FORMATS.get((group, element), ('', ''))
            text = '\t'.join([e['name'], fmt, scale, e['keyword'], e['vm']] + (['R'] if e['retired'] else []))
            line = '%04X,%04X %s %s %s\r\n' % (group, element, e['vr'], vm_code(e['vm']), text)
            out.write(line.encode('ascii'))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
