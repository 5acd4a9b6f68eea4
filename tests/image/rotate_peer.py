#!/usr/bin/python3
"""Rotations and flips by DCMTK: writes an 8-bit MONOCHROME2 file of the size
given (values y * 31 + x * 7 mod 256) with pydicom into the folder, converts it
with dcmj2pnm for every rotation and flip option without windowing, and prints
for each option the image it wrote as width, height and values."""
import json
import os
import subprocess
import sys

import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, SecondaryCaptureImageStorage, generate_uid

folder, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pixels = ((np.arange(height)[:, None] * 31 + np.arange(width)[None, :] * 7) % 256).astype(np.uint8)
meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = SecondaryCaptureImageStorage
meta.MediaStorageSOPInstanceUID = generate_uid()
meta.TransferSyntaxUID = ExplicitVRLittleEndian
ds = Dataset()
ds.file_meta = meta
ds.SOPClassUID = SecondaryCaptureImageStorage
ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
ds.Modality = "OT"
ds.Rows, ds.Columns = height, width
ds.SamplesPerPixel = 1
ds.PhotometricInterpretation = "MONOCHROME2"
ds.BitsAllocated = ds.BitsStored = 8
ds.HighBit = 7
ds.PixelRepresentation = 0
ds.PixelData = pixels.tobytes()
path = os.path.join(folder, "image.dcm")
ds.is_little_endian, ds.is_implicit_VR = True, False
ds.save_as(path, write_like_original=False)


def read_pgm(name):
    data = open(name, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos : pos + 1].isspace():
            pos += 1
        if data[pos : pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P5" and int(fields[3]) == 255
    w, h = int(fields[1]), int(fields[2])
    return w, h, list(data[pos + 1 : pos + 1 + w * h])


out = {}
for option in ("+Rl", "+Rr", "+Lh", "+Lv", "+Rtd"):
    target = os.path.join(folder, option[1:] + ".pgm")
    subprocess.run(["dcmj2pnm", "-W", option, "+op", path, target], check=True)
    w, h, values = read_pgm(target)
    out[option] = {"width": w, "height": h, "values": values}
print(json.dumps(out))
