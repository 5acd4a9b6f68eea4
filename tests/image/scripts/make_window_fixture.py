#!/usr/bin/python3
"""Writes one native monochrome image with pydicom for the windowing check
against dcmj2pnm.

usage: make_window_fixture.py OUT.dcm WIDTH HEIGHT BITS_STORED SIGNED SLOPE INTERCEPT"""

import sys

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

out, w, h, bits, signed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == "1"
slope, intercept = float(sys.argv[6]), float(sys.argv[7])
lo, hi = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)
# A ramp over the whole stored range, so that every part of the window shows.
values = np.linspace(lo, hi, w * h).round().astype(np.int16 if signed else np.uint16).reshape(h, w)

meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7"
meta.MediaStorageSOPInstanceUID = generate_uid()
meta.TransferSyntaxUID = ExplicitVRLittleEndian
ds = Dataset()
ds.file_meta = meta
ds.SOPClassUID = meta.MediaStorageSOPClassUID
ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
ds.Modality = "OT"
ds.Rows, ds.Columns = h, w
ds.SamplesPerPixel = 1
ds.PhotometricInterpretation = "MONOCHROME2"
ds.BitsAllocated, ds.BitsStored, ds.HighBit = 16, bits, bits - 1
ds.PixelRepresentation = 1 if signed else 0
ds.RescaleSlope, ds.RescaleIntercept = slope, intercept
ds.PixelData = values.tobytes()
ds.is_little_endian, ds.is_implicit_VR = True, False
ds.save_as(out, write_like_original=False)
