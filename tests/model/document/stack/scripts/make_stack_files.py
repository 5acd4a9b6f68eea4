#!/usr/bin/python3
"""Small single-frame images for the stack tests.

make_stack_files.py masks <folder> writes the frames of the averaged-mask
tests, all 3 x 3 pixels unless said (so rows are padded in memory):
  u8_<n>.dcm   8-bit unsigned XA, pixel j = base + j, bases 10, 11, 13;
  s16_<n>.dcm  16-bit signed XA, every pixel -7, -8;
  u16_<n>.dcm  16-bit unsigned XA, every pixel 65535, 65534;
  u8_short.dcm 8-bit unsigned XA of 2 x 2 pixels (too small for the mask).
make_stack_files.py described <path> <description> writes one 2 x 2 CT image
with that Series Description (UTF-8, Specific Character Set ISO_IR 192).
make_stack_files.py phases <folder> writes the MR images of the fat-fraction
tests, 2 x 2 pixels of 16 bits signed: in_<n>.dcm in phase (200, 0, -5, 200)
and out_<n>.dcm out of phase (100, 50, 10, 300), n = 0, 1.
"""
import os
import sys

import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

XA = "1.2.840.10008.5.1.4.1.1.12.1"
CT = "1.2.840.10008.5.1.4.1.1.2"
MR = "1.2.840.10008.5.1.4.1.1.4"


def write(path, pixels, signed, sop_class, modality, **attributes):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    for keyword, value in attributes.items():
        setattr(ds, keyword, value)
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = "1.2.826.0.1.3680043.10.68.1"
    ds.SeriesInstanceUID = "1.2.826.0.1.3680043.10.68.2"
    ds.Modality = modality
    ds.PatientID = "STACK"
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


def masks(folder):
    ramp = np.arange(9).reshape(3, 3)
    for n, base in enumerate([10, 11, 13]):
        write(os.path.join(folder, "u8_%d.dcm" % n), (ramp + base).astype(np.uint8), False, XA, "XA")
    for n, value in enumerate([-7, -8]):
        write(os.path.join(folder, "s16_%d.dcm" % n), np.full((3, 3), value, dtype=np.int16), True, XA, "XA")
    for n, value in enumerate([65535, 65534]):
        write(os.path.join(folder, "u16_%d.dcm" % n), np.full((3, 3), value, dtype=np.uint16), False, XA, "XA")
    write(os.path.join(folder, "u8_short.dcm"), np.full((2, 2), 9, dtype=np.uint8), False, XA, "XA")


def phases(folder):
    for n in range(2):
        write(os.path.join(folder, "in_%d.dcm" % n), np.array([[200, 0], [-5, 200]], dtype=np.int16), True,
              MR, "MR")
        write(os.path.join(folder, "out_%d.dcm" % n), np.array([[100, 50], [10, 300]], dtype=np.int16), True,
              MR, "MR")


if sys.argv[1] == "masks":
    masks(sys.argv[2])
elif sys.argv[1] == "phases":
    phases(sys.argv[2])
elif sys.argv[1] == "described":
    write(sys.argv[2], np.zeros((2, 2), dtype=np.uint8), False, CT, "CT",
          SpecificCharacterSet="ISO_IR 192", SeriesDescription=sys.argv[3])
else:
    sys.exit("unknown command " + sys.argv[1])
