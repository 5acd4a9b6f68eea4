#!/usr/bin/python3
"""The "US or SS" attributes of signed and unsigned images in implicit VR.

usage: signed_values.py make OUTDIR   writes signed.dcm and unsigned.dcm
       signed_values.py dump FILE     prints, one line each, the path, tag,
                                      VR and value of every such attribute
                                      as pydicom reads them

A path is the sequence tags and item indexes above the element ("-" at the
top level)."""
import sys

import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ImplicitVRLittleEndian, generate_uid

TAGS = [0x00189810, 0x00280106, 0x00280107, 0x00280108, 0x00280109, 0x00280120, 0x00280121,
        0x00409211, 0x00409216, 0x00603004, 0x00603006]


def image(signed):
    ds = Dataset()
    ds.file_meta = FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.2"
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
    ds.file_meta.TransferSyntaxUID = ImplicitVRLittleEndian
    ds.is_little_endian = True
    ds.is_implicit_VR = True
    ds.SOPClassUID = ds.file_meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
    ds.Modality = "CT"
    vr = "SS" if signed else "US"
    low, high, pad = (-1024, 3071, -2000) if signed else (0, 4095, 63536)
    # Zero Velocity Pixel Value lies before Pixel Representation in the file.
    ds.add_new(0x00189810, vr, -7 if signed else 7)
    ds.Rows = ds.Columns = 2
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated = 16
    ds.BitsStored = 16
    ds.HighBit = 15
    ds.PixelRepresentation = 1 if signed else 0
    ds.add_new(0x00280106, vr, low)
    ds.add_new(0x00280107, vr, high)
    ds.add_new(0x00280120, vr, pad)
    ds.add_new(0x00280121, vr, -1500 if signed else 1500)
    # An item with the root's Pixel Representation, and an icon with its own.
    mapping = Dataset()
    mapping.add_new(0x00409216, vr, low)
    mapping.add_new(0x00409211, vr, high)
    mapping.LUTLabel = "HU"
    ds.RealWorldValueMappingSequence = Sequence([mapping])
    icon = Dataset()
    icon.Rows = icon.Columns = 1
    icon.SamplesPerPixel = 1
    icon.PhotometricInterpretation = "MONOCHROME2"
    icon.BitsAllocated = icon.BitsStored = 8
    icon.HighBit = 7
    icon.PixelRepresentation = 0
    icon.add_new(0x00280106, "US", 65000)
    icon.PixelData = b"\x01\x00"
    ds.IconImageSequence = Sequence([icon])
    ds.PixelData = (b"\x18\xfc" if signed else b"\x10\x00") * 4
    return ds


def dump(ds, path="-"):
    for elem in ds:
        if elem.VR == "SQ":
            for i, item in enumerate(elem.value):
                dump(item, "%s/%08X.%d" % (path, elem.tag, i))
        elif elem.tag in TAGS:
            print(path, "%08X" % elem.tag, str(elem.VR).replace("VR.", ""), elem.value)


def main():
    if sys.argv[1] == "make":
        image(True).save_as(sys.argv[2] + "/signed.dcm", write_like_original=False)
        image(False).save_as(sys.argv[2] + "/unsigned.dcm", write_like_original=False)
    else:
        dump(pydicom.dcmread(sys.argv[2]))


if __name__ == "__main__":
    main()
