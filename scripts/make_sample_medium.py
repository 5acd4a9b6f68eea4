#!/usr/bin/python3
"""Makes the sample medium that `scripts/run` opens when it is given no path:
one patient with a Japanese name, a CT series of COUNT axial slices through a
simple phantom (body outline, spine, lungs and a few vessels) and a short MR
series, written as a medium's root would be (files under DICOM/ with short
upper-case names) with its DICOMDIR made by dcmmkdir.

usage: make_sample_medium.py ROOT [COUNT]"""

import os
import subprocess
import sys

import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

CT = "1.2.840.10008.5.1.4.1.1.2"
MR = "1.2.840.10008.5.1.4.1.1.4"

# The name in its alphabetic, ideographic and phonetic groups, the way
# Japanese modalities write it (ISO 2022 IR 87 for the kanji and kana).
PATIENT_NAME = "Yamada^Taro=山田^太郎=やまだ^たろう"


def ellipse(shape, cy, cx, ry, rx):
    y, x = np.ogrid[: shape[0], : shape[1]]
    return ((y - cy) / ry) ** 2 + ((x - cx) / rx) ** 2 <= 1.0


def ct_slice(size, index, count):
    """Stored values (rescale -1024) of a chest-like slice; the anatomy moves
    slowly with the slice so that paging shows a change."""
    t = index / max(count - 1, 1)
    img = np.zeros((size, size), dtype=np.int32)  # air
    c = size / 2
    img[ellipse(img.shape, c, c, size * 0.36, size * 0.45)] = 1024 + 40      # soft tissue
    img[ellipse(img.shape, c - size * 0.02, c - size * 0.2, size * 0.25, size * 0.14 * (0.8 + 0.4 * t))] = 1024 - 850
    img[ellipse(img.shape, c - size * 0.02, c + size * 0.2, size * 0.25, size * 0.14 * (0.8 + 0.4 * t))] = 1024 - 850
    img[ellipse(img.shape, c + size * 0.26, c, size * 0.06, size * 0.06)] = 1024 + 700   # vertebra
    img[ellipse(img.shape, c + size * 0.26, c, size * 0.03, size * 0.03)] = 1024 + 200
    img[ellipse(img.shape, c - size * 0.05, c + size * 0.03 * (1 - t), size * 0.05, size * 0.05)] = 1024 + 180  # aorta
    img[ellipse(img.shape, c - size * 0.10 + size * 0.1 * t, c - size * 0.12, size * 0.015, size * 0.015)] = 1024 + 60
    rng = np.random.default_rng(index)
    img = img + rng.integers(-8, 9, size=img.shape)
    return np.clip(img, 0, 4095).astype(np.uint16)


def mr_slice(size, index):
    img = np.zeros((size, size), dtype=np.int32)
    c = size / 2
    img[ellipse(img.shape, c, c, size * 0.42, size * 0.34)] = 300
    img[ellipse(img.shape, c, c, size * 0.36, size * 0.28)] = 900
    img[ellipse(img.shape, c, c - size * 0.02 * index, size * 0.08, size * 0.05)] = 1600
    rng = np.random.default_rng(1000 + index)
    img = img + rng.integers(0, 20, size=img.shape)
    return np.clip(img, 0, 4095).astype(np.uint16)


def base_dataset(sop_class, study, series, index):
    ds = Dataset()
    ds.file_meta = FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = sop_class
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
    ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SpecificCharacterSet = ["", "ISO 2022 IR 87"]
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
    ds.StudyDate = ds.SeriesDate = ds.ContentDate = "20261201"
    ds.StudyTime = "093000"
    ds.AccessionNumber = "S0001"
    ds.InstitutionName = "Sample Hospital"
    ds.ReferringPhysicianName = ""
    ds.StudyDescription = "CHEST"
    ds.PatientName = PATIENT_NAME
    ds.PatientID = "SAMPLE01"
    ds.PatientBirthDate = "19650401"
    ds.PatientSex = "M"
    ds.PatientAge = "061Y"
    ds.StudyInstanceUID = study
    ds.SeriesInstanceUID = series
    ds.StudyID = "1"
    ds.InstanceNumber = index + 1
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated = 16
    ds.BitsStored = 12
    ds.HighBit = 11
    ds.PixelRepresentation = 0
    return ds


def write(ds, pixels, path):
    ds.Rows, ds.Columns = pixels.shape
    ds.PixelData = pixels.tobytes()
    ds.save_as(path, write_like_original=False)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    size = 512
    study, frame = generate_uid(), generate_uid()
    folder = os.path.join(root, "DICOM")
    os.makedirs(folder, exist_ok=True)

    ct_series = generate_uid()
    for i in range(count):
        ds = base_dataset(CT, study, ct_series, i)
        ds.ImageType = ["ORIGINAL", "PRIMARY", "AXIAL"]
        ds.Modality = "CT"
        ds.Manufacturer = "Sample"
        ds.SeriesDescription = "Chest 5.0"
        ds.SeriesNumber = 2
        ds.BodyPartExamined = "CHEST"
        ds.SliceThickness = "5.0"
        ds.KVP = "120"
        ds.PatientPosition = "HFS"
        ds.ImagePositionPatient = [-175.0, -175.0, -5.0 * i]
        ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        ds.FrameOfReferenceUID = frame
        ds.SliceLocation = -5.0 * i
        ds.PixelSpacing = [0.683594, 0.683594]
        ds.WindowCenter = 40
        ds.WindowWidth = 400
        ds.RescaleIntercept = -1024
        ds.RescaleSlope = 1
        ds.RescaleType = "HU"
        write(ds, ct_slice(size, i, count), os.path.join(folder, "CT%06d" % i))

    mr_series = generate_uid()
    for i in range(12):
        ds = base_dataset(MR, study, mr_series, i)
        ds.ImageType = ["ORIGINAL", "PRIMARY", "M"]
        ds.Modality = "MR"
        ds.Manufacturer = "Sample"
        ds.SeriesDescription = "T2 AX"
        ds.SeriesNumber = 3
        ds.SliceThickness = "6.0"
        ds.ImagePositionPatient = [-120.0, -120.0, -6.0 * i]
        ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        ds.FrameOfReferenceUID = frame
        ds.PixelSpacing = [0.9375, 0.9375]
        ds.WindowCenter = 900
        ds.WindowWidth = 1800
        write(ds, mr_slice(256, i), os.path.join(folder, "MR%06d" % i))

    subprocess.run(["dcmmkdir", "+r", "+id", root, "-Pgp", "+D", os.path.join(root, "DICOMDIR")],
                   check=True, stdout=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
