"""Writes the DICOM files the showing tests open.

usage: make_show_medium.py ROOT SPEC...
  SPEC is study:kind[:count] with study a letter (one study per letter,
  the first of them the oldest) and kind one of
    ct    a CT series of count (default 3) 256 x 256 images, each a gradient
          down its rows whose slope grows with the series number
    sr    a structured report, ko a key object selection, pr a presentation
          state, ecg a 12-lead waveform, sd a structured display
  Series are numbered in the order given."""
import os
import sys

import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

ROOT_UID = "1.2.826.0.1.3680043.10.101"
CLASSES = {
    "ct": "1.2.840.10008.5.1.4.1.1.2",
    "sr": "1.2.840.10008.5.1.4.1.1.88.11",
    "ko": "1.2.840.10008.5.1.4.1.1.88.59",
    "pr": "1.2.840.10008.5.1.4.1.1.11.1",
    "ecg": "1.2.840.10008.5.1.4.1.1.9.1.1",
    "sd": "1.2.840.10008.5.1.4.1.1.131",
    "xaa": "1.2.840.10008.5.1.4.1.1.12.1",
    "xab": "1.2.840.10008.5.1.4.1.1.12.1",
    "xao": "1.2.840.10008.5.1.4.1.1.12.1",
}
# Side of the CT images: with a window of 0..2048 the gradient of series 1
# spans the whole grey scale.
SIZE = 256
MODALITIES = {"ct": "CT", "sr": "SR", "ko": "KO", "pr": "PR", "ecg": "ECG", "sd": "OT", "xaa": "XA", "xab": "XA", "xao": "XA"}


def write(path, kind, study_no, series_no, instance):
    study_uid = "%s.%d" % (ROOT_UID, study_no)
    series_uid = "%s.%d.%d" % (ROOT_UID, study_no, series_no)
    sop = "%s.%d.%d.%d" % (ROOT_UID, study_no, series_no, instance)
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = CLASSES[kind]
    meta.MediaStorageSOPInstanceUID = sop
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    ds.SOPClassUID = CLASSES[kind]
    ds.SOPInstanceUID = sop
    ds.PatientName = "Show^Test"
    ds.PatientID = "SHOW101"
    ds.StudyInstanceUID = study_uid
    ds.StudyDate = "2026%02d01" % (study_no + 1)
    ds.StudyTime = "100000"
    ds.AccessionNumber = "A%d" % study_no
    ds.StudyID = str(study_no)
    ds.SeriesInstanceUID = series_uid
    ds.SeriesNumber = series_no
    ds.InstanceNumber = instance
    ds.Modality = MODALITIES[kind]
    if kind == "ct":
        ds.ImageType = ["ORIGINAL", "PRIMARY", "AXIAL"]
        ds.Rows = SIZE
        ds.Columns = SIZE
        ds.SamplesPerPixel = 1
        ds.PhotometricInterpretation = "MONOCHROME2"
        ds.BitsAllocated = 16
        ds.BitsStored = 16
        ds.HighBit = 15
        ds.PixelRepresentation = 0
        ds.PixelSpacing = [1, 1]
        ds.SliceThickness = 1
        ds.ImagePositionPatient = [0, 0, instance]
        ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        ds.WindowCenter = 1024
        ds.WindowWidth = 2048
        rows = np.arange(SIZE, dtype=np.uint16).reshape(SIZE, 1) * (8 * series_no)
        ds.PixelData = np.repeat(rows, SIZE, axis=1).astype("<u2").tobytes()
    elif kind.startswith("xa"):
        plane = "BIPLANE A" if kind == "xaa" else "BIPLANE B"
        ds.ImageType = ["ORIGINAL", "PRIMARY", plane]
        ds.Rows = 16
        ds.Columns = 16
        ds.NumberOfFrames = 2
        ds.SamplesPerPixel = 1
        ds.PhotometricInterpretation = "MONOCHROME2"
        ds.BitsAllocated = 8
        ds.BitsStored = 8
        ds.HighBit = 7
        ds.PixelRepresentation = 0
        ds.PixelData = bytes(16 * 16 * 2)
        if kind != "xaa":
            ref = Dataset()
            ref.ReferencedSOPClassUID = CLASSES[kind]
            # The A plane is written as the series before this one.
            ref.ReferencedSOPInstanceUID = "%s.%d.%d.%d" % (ROOT_UID, study_no, series_no - 1 if kind == "xab" else 999, 1)
            ds.ReferencedImageSequence = [ref]
    elif kind == "ecg":
        ds.ContentDate = ds.StudyDate
    else:
        ds.ContentDate = ds.StudyDate
        ds.ContentTime = "100000"
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(path, write_like_original=False)


def main():
    root = sys.argv[1]
    studies = {}
    series_no = {}
    for spec in sys.argv[2:]:
        parts = spec.split(":")
        letter, kind = parts[0], parts[1]
        count = int(parts[2]) if len(parts) > 2 else (3 if kind == "ct" else 1)
        study_no = studies.setdefault(letter, len(studies) + 1)
        number = series_no.get(letter, 0) + 1
        series_no[letter] = number
        folder = os.path.join(root, "ST%d" % study_no, "SE%d" % number)
        os.makedirs(folder, exist_ok=True)
        for i in range(count):
            write(os.path.join(folder, "IM%04d" % i), kind, study_no, number, i + 1)


main()
