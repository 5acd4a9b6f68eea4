"""Writes the files of a retrieved study for the series loading tests:
<folder>/ct<n>.dcm, <count> CT slices of study <study> in one series, and
<folder>/foreign.dcm, one CT slice of study <other> (a file a peer stored in
the wrong folder).

Usage: make_retrieved.py <folder> <study> <other> <count>
"""
import os
import sys

import numpy as np
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

CT = "1.2.840.10008.5.1.4.1.1.2"


def write(path, study, series, number, patient="QXRET1", extra=None):
    """One CT slice; extra holds further attributes (keyword: value)."""
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = CT
    meta.MediaStorageSOPInstanceUID = f"{series}.{number}"
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = CT
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = study
    ds.SeriesInstanceUID = series
    ds.PatientID = patient
    ds.PatientName = "Retrieved^Ruth" if patient == "QXRET1" else patient + "^Test"
    ds.StudyDate = "20240105"
    ds.Modality = "CT"
    ds.SeriesNumber = 1
    ds.InstanceNumber = number + 1
    ds.ImagePositionPatient = [0.0, 0.0, float(number)]
    ds.ImageOrientationPatient = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0]
    ds.PixelSpacing = [0.5, 0.5]
    ds.Rows, ds.Columns = 8, 8
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated = 16
    ds.BitsStored = 12
    ds.HighBit = 11
    ds.PixelRepresentation = 0
    ds.PixelData = (np.arange(64, dtype=np.uint16) + number).astype("<u2").tobytes()
    for keyword, value in (extra or {}).items():
        setattr(ds, keyword, value)
    ds.save_as(path, write_like_original=False)


def main():
    folder, study, other, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    os.makedirs(folder, exist_ok=True)
    for number in range(count):
        write(os.path.join(folder, f"ct{number}.dcm"), study, study + ".1", number)
    write(os.path.join(folder, "foreign.dcm"), other, other + ".1", 0)


if __name__ == "__main__":
    main()
