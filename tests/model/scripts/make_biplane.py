"""Writes one biplane angiography object (XA, no pixel data).

Usage: make_biplane.py <output> <sop uid> <image type> <frames> <reference: uid, "none" or "empty">
"""
import sys

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

path, uid, image_type, frames, reference = sys.argv[1:6]
meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.12.1"
meta.MediaStorageSOPInstanceUID = uid
meta.TransferSyntaxUID = ExplicitVRLittleEndian
ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
ds.SOPClassUID = meta.MediaStorageSOPClassUID
ds.SOPInstanceUID = uid
ds.Modality = "XA"
ds.ImageType = image_type.split("\\")
ds.NumberOfFrames = int(frames)
if reference == "empty":
    ds.ReferencedImageSequence = Sequence([])
elif reference != "none":
    item = Dataset()
    item.ReferencedSOPClassUID = meta.MediaStorageSOPClassUID
    item.ReferencedSOPInstanceUID = reference
    ds.ReferencedImageSequence = Sequence([item])
ds.is_little_endian = True
ds.is_implicit_VR = False
ds.save_as(path, write_like_original=False)
