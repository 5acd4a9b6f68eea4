"""Writes a small PET image with a Radiopharmaceutical Information Sequence.

Usage: make_pet.py <output> [with_sequence 0|1]
"""
import sys

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

PET = "1.2.840.10008.5.1.4.1.1.128"

meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = PET
meta.MediaStorageSOPInstanceUID = generate_uid()
meta.TransferSyntaxUID = ExplicitVRLittleEndian
ds = FileDataset(sys.argv[1], {}, file_meta=meta, preamble=b"\0" * 128)
ds.SOPClassUID = PET
ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
ds.Modality = "PT"
ds.PatientName = "Pet^Patient"
ds.DecayCorrection = "START"
if len(sys.argv) < 3 or sys.argv[2] == "1":
    item = Dataset()
    item.RadiopharmaceuticalStartTime = "101500.00"
    item.RadionuclideTotalDose = "185000000"
    item.RadionuclideHalfLife = "6586.2"
    ds.RadiopharmaceuticalInformationSequence = Sequence([item])
ds.is_little_endian = True
ds.is_implicit_VR = False
ds.save_as(sys.argv[1], write_like_original=False)
