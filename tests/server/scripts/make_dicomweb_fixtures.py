#!/usr/bin/python3
"""Makes the DICOMweb test objects: a 16-bit CT of 64 x 48 (study A,
series 1), the same pixels in JPEG lossless as an object of its own (study
A, series 2) and a 3-frame 16-bit object (study B). The patients' names
carry alphabetic, ideographic and phonetic groups, in UTF-8.

usage: make_dicomweb_fixtures.py OUTDIR
Writes ct.dcm, ct_jpegll.dcm, multi3.dcm, multi3_frame3.raw (the raw bytes
of the third frame) and uids.txt (key=value lines)."""

import os
import subprocess
import sys

import numpy as np
from pydicom import dcmread
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

CT = "1.2.840.10008.5.1.4.1.1.2"
SC_WORD = "1.2.840.10008.5.1.4.1.1.7.3"


def base(sop_class, study, series, patient):
    ds = Dataset()
    ds.file_meta = FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = sop_class
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
    ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SpecificCharacterSet = "ISO_IR 192"
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = study["uid"]
    ds.SeriesInstanceUID = series["uid"]
    ds.SeriesNumber = series["number"]
    ds.SeriesDescription = series["description"]
    ds.StudyDate = study["date"]
    ds.StudyTime = "101500"
    ds.AccessionNumber = study["accession"]
    ds.StudyID = study["id"]
    ds.StudyDescription = study["description"]
    ds.ReferringPhysicianName = "Referrer^Ruth"
    ds.InstitutionName = "QX Hospital"
    ds.PatientName = patient["name"]
    ds.PatientID = patient["id"]
    ds.PatientBirthDate = "19700101"
    ds.PatientSex = patient["sex"]
    ds.InstanceNumber = 1
    ds.ImagePositionPatient = [-10.5, 20.0, 30.25]
    ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
    ds.PixelSpacing = [0.5, 0.5]
    ds.BodyPartExamined = "CHEST"
    return ds


def pixels(ds, rows, cols, frames, seed):
    ds.Rows, ds.Columns = rows, cols
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated, ds.BitsStored, ds.HighBit = 16, 12, 11
    ds.PixelRepresentation = 0
    if frames > 1:
        ds.NumberOfFrames = frames
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:rows, 0:cols]
    planes = [np.clip((x * 60 + y * 7 + f * 501) % 4096 + rng.integers(0, 32, size=(rows, cols)), 0, 4095)
              for f in range(frames)]
    arr = np.stack(planes).astype(np.uint16)
    ds.PixelData = arr.tobytes()
    return arr


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def p(name):
        return os.path.join(out, name)

    study_a = {"uid": generate_uid(), "date": "20240105", "accession": "ACCWEB1", "id": "SA",
               "description": "Chest CT"}
    study_b = {"uid": generate_uid(), "date": "20240312", "accession": "ACCWEB2", "id": "SB",
               "description": "Frames"}
    patient_a = {"name": "Yamada^Tarou=山田^太郎=やまだ^たろう", "id": "QXWEB1", "sex": "M"}
    patient_b = {"name": "Suzuki^Hanako=鈴木^花子=すずき^はなこ", "id": "QXWEB2", "sex": "F"}
    series_1 = {"uid": generate_uid(), "number": 1, "description": "Axial"}
    series_2 = {"uid": generate_uid(), "number": 2, "description": "Lossless"}
    series_3 = {"uid": generate_uid(), "number": 1, "description": "Multi"}

    ct = base(CT, study_a, series_1, patient_a)
    ct.Modality = "CT"
    ct.RescaleSlope, ct.RescaleIntercept = 1, -1024
    ct.WindowCenter, ct.WindowWidth = 40, 400
    pixels(ct, 48, 64, 1, 1)
    ct.save_as(p("ct.dcm"), write_like_original=False)

    copy = dcmread(p("ct.dcm"))
    copy.SeriesInstanceUID = series_2["uid"]
    copy.SeriesNumber = series_2["number"]
    copy.SeriesDescription = series_2["description"]
    copy.SOPInstanceUID = generate_uid()
    copy.file_meta.MediaStorageSOPInstanceUID = copy.SOPInstanceUID
    copy.save_as(p("ct_native2.dcm"), write_like_original=False)
    subprocess.run(["dcmcjpeg", "+e1", p("ct_native2.dcm"), p("ct_jpegll.dcm")], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.remove(p("ct_native2.dcm"))

    multi = base(SC_WORD, study_b, series_3, patient_b)
    multi.Modality = "OT"
    arr = pixels(multi, 48, 64, 3, 2)
    multi.save_as(p("multi3.dcm"), write_like_original=False)
    with open(p("multi3_frame3.raw"), "wb") as f:
        f.write(arr[2].tobytes())

    jpegll = dcmread(p("ct_jpegll.dcm"))
    with open(p("uids.txt"), "w") as f:
        for key, value in [("studyA", study_a["uid"]), ("studyB", study_b["uid"]),
                           ("series1", series_1["uid"]), ("series2", series_2["uid"]),
                           ("series3", series_3["uid"]), ("ct", ct.SOPInstanceUID),
                           ("ctJpeg", jpegll.SOPInstanceUID), ("multi", multi.SOPInstanceUID)]:
            f.write("%s=%s\n" % (key, value))


main()
