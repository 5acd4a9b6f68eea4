"""Writes a small study into a folder: a CT series with a localizer and two
acquisition directions along z, an ultrasound object of 5 frames and a key
object selection document.

Usage: make_study.py <folder> [hostile]

With "hostile" the folder gets one file instead whose Number of Frames
claims a million frames while its pixel data holds two.
"""
import os
import sys

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

CT = "1.2.840.10008.5.1.4.1.1.2"
US = "1.2.840.10008.5.1.4.1.1.3.1"
KOS = "1.2.840.10008.5.1.4.1.1.88.59"
ROOT = "1.2.826.0.1.3680043.10.29"
STUDY = ROOT + ".1"


def write(name, sop_class, sop, series_uid, series_number, modality, extra):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = sop
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(name, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = sop
    ds.StudyInstanceUID = STUDY
    ds.SeriesInstanceUID = series_uid
    ds.SeriesNumber = series_number
    ds.Modality = modality
    ds.PatientID = "P29"
    for key, value in extra.items():
        setattr(ds, key, value)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(os.path.join(sys.argv[1], name), write_like_original=False)


def image(rows, frames):
    return {
        "Rows": rows, "Columns": rows, "BitsAllocated": 8, "BitsStored": 8, "HighBit": 7,
        "PixelRepresentation": 0, "SamplesPerPixel": 1, "PhotometricInterpretation": "MONOCHROME2",
        "PixelData": bytes(rows * rows * frames),
    }


if len(sys.argv) > 2 and sys.argv[2] == "hostile":
    extra = dict(image(4, 2), InstanceNumber=1, NumberOfFrames=1000000)
    write("hostile.dcm", US, ROOT + ".9.1", ROOT + ".9", 9, "US", extra)
    sys.exit(0)

ct = ROOT + ".2"
scout = dict(image(4, 1), InstanceNumber=1, ScanOptions="SCOUT",
             ImageOrientationPatient=[1, 0, 0, 0, 0, -1], ImagePositionPatient=[0, 0, 50])
write("ct0.dcm", CT, ct + ".1", ct, 1, "CT", scout)
# Up along z, then back down.
for i, z in enumerate([0, 1, 2, 3, 2.5, 1.5, 0.5, -0.5]):
    extra = dict(image(4, 1), InstanceNumber=i + 2, ScanOptions="HELICAL",
                 ImageOrientationPatient=[1, 0, 0, 0, 1, 0], ImagePositionPatient=[0, 0, z])
    write("ct%d.dcm" % (i + 1), CT, ct + "." + str(i + 2), ct, 1, "CT", extra)

us = ROOT + ".3"
write("us.dcm", US, us + ".1", us, 2, "US", dict(image(4, 5), InstanceNumber=1, NumberOfFrames=5))

ko = ROOT + ".4"
write("ko.dcm", KOS, ko + ".1", ko, 3, "KO", {"InstanceNumber": 1})
