#!/usr/bin/python3
"""A medium of one CT series for the stack tests.

make_ct_medium.py <root> <count> writes <count> CT images of 4 x 4 pixels
under <root>/DICOM/ST000/SE000/IM0000... (one study, one series, instance
numbers 1..count, 5 mm apart, written last to first). The caller makes the
DICOMDIR with dcmmkdir.
"""
import os
import sys

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

CT = "1.2.840.10008.5.1.4.1.1.2"
ROOT = "1.2.826.0.1.3680043.10.68"

root, count = sys.argv[1], int(sys.argv[2])
folder = os.path.join(root, "DICOM", "ST000", "SE000")
os.makedirs(folder, exist_ok=True)
for n in reversed(range(count)):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = CT
    meta.MediaStorageSOPInstanceUID = "%s.3.%d" % (ROOT, n + 1)
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    path = os.path.join(folder, "IM%04d" % n)
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.SOPClassUID = CT
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = ROOT + ".1"
    ds.SeriesInstanceUID = ROOT + ".2"
    ds.SeriesNumber = 3
    ds.InstanceNumber = n + 1
    ds.Modality = "CT"
    ds.PatientID = "P68"
    ds.PatientName = "STACK^SIXTYEIGHT"
    ds.StudyDate = "20261217"
    ds.StudyTime = "101010"
    ds.StudyID = "1"
    ds.AccessionNumber = "A68"
    ds.ReferringPhysicianName = ""
    ds.PatientBirthDate = ""
    ds.PatientSex = "O"
    ds.ImageType = ["ORIGINAL", "PRIMARY", "AXIAL"]
    ds.ImagePositionPatient = [0, 0, 5 * n]
    ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
    ds.SliceLocation = 5 * n
    ds.PixelSpacing = [1, 1]
    ds.SliceThickness = 5
    ds.Rows = 4
    ds.Columns = 4
    ds.BitsAllocated = 16
    ds.BitsStored = 12
    ds.HighBit = 11
    ds.PixelRepresentation = 0
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.RescaleIntercept = 0
    ds.RescaleSlope = 1
    ds.PixelData = bytes(range(32))
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(path, write_like_original=False)
