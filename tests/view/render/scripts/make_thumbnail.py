#!/usr/bin/env python3
"""Writes a small CT image with two private groups (0009 and 0019) for the
thumbnail tests: make_thumbnail.py <output file>."""
import sys

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

CT = "1.2.840.10008.5.1.4.1.1.2"

meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = CT
meta.MediaStorageSOPInstanceUID = generate_uid()
meta.TransferSyntaxUID = ExplicitVRLittleEndian

ds = Dataset()
ds.file_meta = meta
ds.SOPClassUID = CT
ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
ds.StudyInstanceUID = generate_uid()
ds.SeriesInstanceUID = generate_uid()
ds.Modality = "CT"
ds.PatientName = "Thumb^Nail"
ds.PatientID = "T1"
ds.Rows = 32
ds.Columns = 32
ds.SamplesPerPixel = 1
ds.PhotometricInterpretation = "MONOCHROME2"
ds.BitsAllocated = 16
ds.BitsStored = 12
ds.HighBit = 11
ds.PixelRepresentation = 0
ds.WindowCenter = 2048
ds.WindowWidth = 4096
ds.add_new(0x00090010, "LO", "PRIVATE ONE")
ds.add_new(0x00091001, "LO", "secret")
ds.add_new(0x00190010, "LO", "PRIVATE TWO")
ds.add_new(0x00191001, "LO", "other")
ds.PixelData = (np.arange(32 * 32, dtype=np.uint16) % 4096).tobytes()
ds.is_little_endian = True
ds.is_implicit_VR = False
ds.save_as(sys.argv[1], write_like_original=False)
