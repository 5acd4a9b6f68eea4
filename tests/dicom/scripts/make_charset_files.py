#!/usr/bin/python3
"""Writes one small file per character set, each with a patient name in that
set encoded by pydicom, and prints for each: name, the file, and pydicom's
reading of the name (whole, then its three component groups), every text as
UTF-8 in hexadecimal, separated by tabs.

usage: make_charset_files.py OUTDIR"""
import os
import sys

import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

CASES = [
    ("hebrew", "ISO_IR 138", "שרון^דבורה"),
    ("greek", "ISO_IR 126", "Διονυσιος"),
    ("cyrillic", "ISO_IR 144", "Люкceмбypг^Иван"),
    ("latin1", "ISO_IR 100", "Buc^Jérôme"),
    ("latin2", "ISO_IR 101", "Dvořák^Antonín"),
    ("turkish", "ISO_IR 148", "Çelik^Ağaoğlu"),
    ("korean", ["", "ISO 2022 IR 149"], "Hong^Gildong=洪^吉洞=홍^길동"),
    ("chinese", "GB18030", "Wang^XiaoDong=王^小东="),
    ("japanese", ["", "ISO 2022 IR 87"], "Yamada^Tarou=山田^太郎=やまだ^たろう"),
]


def hexed(text):
    return (text or "").encode("utf-8").hex() or "-"


def main(out):
    for name, charset, person in CASES:
        ds = Dataset()
        ds.file_meta = FileMetaDataset()
        ds.file_meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7"
        ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
        ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
        ds.SOPClassUID = ds.file_meta.MediaStorageSOPClassUID
        ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
        ds.SpecificCharacterSet = charset
        ds.PatientName = person
        ds.PatientID = name
        path = os.path.join(out, name + ".dcm")
        ds.is_little_endian = True
        ds.is_implicit_VR = False
        ds.save_as(path, write_like_original=False)
        back = pydicom.dcmread(path)
        pn = back.PatientName
        groups = (list(pn.components) + ["", "", ""])[:3]
        print("\t".join([name, path, hexed(str(pn))] + [hexed(g) for g in groups]))


if __name__ == "__main__":
    main(sys.argv[1])
