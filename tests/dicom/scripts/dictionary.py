#!/usr/bin/python3
"""Prints pydicom's data dictionary, one tag a line: "gggg,eeee VRS VM
keyword R" ("-" for no keyword), VRS the standard's alternatives joined by "/" and R "1" for a
retired entry. Repeating groups 50xx and 60xx are printed as 5000 and 6000."""
from pydicom._dicom_dict import DicomDictionary, RepeatersDictionary

rows = {}
for tag, (vr, vm, name, retired, keyword) in DicomDictionary.items():
    rows[(tag >> 16, tag & 0xFFFF)] = (vr, vm, keyword, retired)
for mask, (vr, vm, name, retired, keyword) in RepeatersDictionary.items():
    if mask[:4] in ('50xx', '60xx') and 'x' not in mask[4:]:
        rows[(int(mask[:2], 16) << 8, int(mask[4:], 16))] = (vr, vm, keyword, retired)
for (group, element), (vr, vm, keyword, retired) in sorted(rows.items()):
    vrs = '**' if vr == 'NONE' else '/'.join(vr.split(' or '))
    print('%04X,%04X %s %s %s %d' % (group, element, vrs, vm, keyword or '-', 1 if retired else 0))
