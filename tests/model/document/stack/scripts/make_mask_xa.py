#!/usr/bin/python3
"""An XA object with a Mask Subtraction Sequence for the stack tests.

make_mask_xa.py <path> <mask frames, e.g. 1\\2 or "" for none> [omit]
With "omit" the sequence is left out.
"""
import sys

from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

path, frames = sys.argv[1], sys.argv[2]
omit = len(sys.argv) > 3 and sys.argv[3] == "omit"

meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.12.1"
meta.MediaStorageSOPInstanceUID = "1.2.826.0.1.3680043.8.498.74.1"
meta.TransferSyntaxUID = ExplicitVRLittleEndian

ds = Dataset()
ds.file_meta = meta
ds.SOPClassUID = meta.MediaStorageSOPClassUID
ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
ds.Modality = "XA"
ds.PatientID = "MASK"
if not omit:
    item = Dataset()
    item.MaskOperation = "AVG_SUB"
    if frames:
        item.MaskFrameNumbers = [int(f) for f in frames.split("\\")]
    item.MaskSubPixelShift = [1.6, -2.5]
    ds.MaskSubtractionSequence = Sequence([item])
ds.is_little_endian = True
ds.is_implicit_VR = False
ds.save_as(path, write_like_original=False)
