#!/usr/bin/python3
"""Single-frame XA images for the averaged-mask tests.

make_mask_frames.py <folder> writes, all 3 x 3 pixels unless said (so rows
are padded in memory):
  u8_<n>.dcm   8-bit unsigned, pixel j = base + j, bases 10, 11, 13;
  s16_<n>.dcm  16-bit signed, every pixel -7, -8;
  u16_<n>.dcm  16-bit unsigned, every pixel 65535, 65534;
  u8_short.dcm 8-bit unsigned of 2 x 2 pixels (too small for the mask).
"""
import os
import sys

import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid


def write(path, pixels, signed):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.12.1"
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    ds.SOPClassUID = meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = "1.2.826.0.1.3680043.10.68.1"
    ds.SeriesInstanceUID = "1.2.826.0.1.3680043.10.68.2"
    ds.Modality = "XA"
    ds.PatientID = "MASK"
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.Rows, ds.Columns = pixels.shape
    bits = pixels.dtype.itemsize * 8
    ds.BitsAllocated = bits
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 1 if signed else 0
    ds.PixelData = pixels.tobytes()
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(path, write_like_original=False)


folder = sys.argv[1]
ramp = np.arange(9).reshape(3, 3)
for n, base in enumerate([10, 11, 13]):
    write(os.path.join(folder, "u8_%d.dcm" % n), (ramp + base).astype(np.uint8), False)
for n, value in enumerate([-7, -8]):
    write(os.path.join(folder, "s16_%d.dcm" % n), np.full((3, 3), value, dtype=np.int16), True)
for n, value in enumerate([65535, 65534]):
    write(os.path.join(folder, "u16_%d.dcm" % n), np.full((3, 3), value, dtype=np.uint16), False)
write(os.path.join(folder, "u8_short.dcm"), np.full((2, 2), 9, dtype=np.uint8), False)
