#!/usr/bin/python3
"""XA objects with and without a Mask Subtraction Sequence for the stack tests.

make_mask_xa.py <folder> writes mask12.dcm (mask frames 1\\2, sub-pixel shift
1.6\\-2.5), noframes.dcm (the sequence without mask frame numbers) and
noseq.dcm (no sequence).
"""
import os
import sys

from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian


def write(path, frames, with_sequence):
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
    if with_sequence:
        item = Dataset()
        item.MaskOperation = "AVG_SUB"
        if frames:
            item.MaskFrameNumbers = frames
        item.MaskSubPixelShift = [1.6, -2.5]
        ds.MaskSubtractionSequence = Sequence([item])
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(path, write_like_original=False)


folder = sys.argv[1]
write(os.path.join(folder, "mask12.dcm"), [1, 2], True)
write(os.path.join(folder, "noframes.dcm"), [], True)
write(os.path.join(folder, "noseq.dcm"), [], False)
