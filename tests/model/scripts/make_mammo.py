"""Writes a small mammography, breast tomosynthesis, CR or DX image.

Usage: make_mammo.py <output> <kind> <view code> <laterality> <modifier codes, comma-separated or ->
                     <image type> <manufacturer> <versions> [body part] [tomo class] [series description]
kind: MG, BT, CR or DX.
"""
import sys

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

CLASSES = {
    "MG": ("1.2.840.10008.5.1.4.1.1.1.2", "MG"),
    "BT": ("1.2.840.10008.5.1.4.1.1.13.1.3", "MG"),
    "CR": ("1.2.840.10008.5.1.4.1.1.1", "CR"),
    "DX": ("1.2.840.10008.5.1.4.1.1.1.1", "DX"),
}

args = sys.argv[1:] + [""] * 12
path, kind, view, laterality, modifiers, image_type, maker, versions, body, tomo, description = args[:11]
sop, modality = CLASSES[kind]
meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = sop
meta.MediaStorageSOPInstanceUID = generate_uid()
meta.TransferSyntaxUID = ExplicitVRLittleEndian
ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
ds.SOPClassUID = sop
ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
ds.Modality = modality
ds.ImageType = image_type.split("\\")
ds.Manufacturer = maker
if versions:
    ds.SoftwareVersions = versions
if laterality:
    ds.ImageLaterality = laterality
if body:
    ds.BodyPartExamined = body
if tomo:
    ds.TomoClass = tomo
if description:
    ds.SeriesDescription = description
item = Dataset()
item.CodeValue = view
item.CodingSchemeDesignator = "SRT"
item.CodeMeaning = "view"
if modifiers != "-":
    codes = []
    for code in modifiers.split(","):
        m = Dataset()
        m.CodeValue = code
        m.CodingSchemeDesignator = "SRT"
        m.CodeMeaning = "modifier"
        codes.append(m)
    item.ViewModifierCodeSequence = Sequence(codes)
ds.ViewCodeSequence = Sequence([item])
ds.is_little_endian = True
ds.is_implicit_VR = False
ds.save_as(path, write_like_original=False)
