#!/usr/bin/python3
"""Makes the CT medium of the media load benchmark: COUNT slices of one
series (512 x 512, 16 bits, explicit VR little endian, a header like a
scanner's) under <root>/DICOM, and the DICOMDIR by dcmmkdir. With --many N
it also makes <root>-many: one slice and a DICOMDIR of N IMAGE records all
naming it.

usage: make_ct_medium.py ROOT COUNT [--many N]"""

import os
import subprocess
import sys

import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

CT = "1.2.840.10008.5.1.4.1.1.2"


def slice_dataset(study, series, frame, index, pixels):
    ds = Dataset()
    ds.file_meta = FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = CT
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
    ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SpecificCharacterSet = "ISO_IR 100"
    ds.ImageType = ["ORIGINAL", "PRIMARY", "AXIAL"]
    ds.SOPClassUID = CT
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
    ds.StudyDate = ds.SeriesDate = ds.AcquisitionDate = ds.ContentDate = "20261217"
    ds.StudyTime = ds.SeriesTime = "101500"
    ds.AcquisitionTime = ds.ContentTime = "1016%02d" % (index % 60)
    ds.AccessionNumber = "A0001"
    ds.Modality = "CT"
    ds.Manufacturer = "Bench"
    ds.InstitutionName = "Bench Hospital"
    ds.ReferringPhysicianName = "Ref^Doctor"
    ds.StationName = "CT01"
    ds.StudyDescription = "CHEST"
    ds.SeriesDescription = "Chest 1.0"
    ds.ManufacturerModelName = "Model"
    ds.PatientName = "Bench^Patient"
    ds.PatientID = "BENCH01"
    ds.PatientBirthDate = "19600101"
    ds.PatientSex = "M"
    ds.PatientAge = "066Y"
    ds.BodyPartExamined = "CHEST"
    ds.SliceThickness = "1.0"
    ds.KVP = "120"
    ds.DataCollectionDiameter = "500"
    ds.ProtocolName = "Chest"
    ds.ReconstructionDiameter = "350"
    ds.GantryDetectorTilt = "0"
    ds.ExposureTime = "500"
    ds.XRayTubeCurrent = "200"
    ds.ConvolutionKernel = "B30f"
    ds.PatientPosition = "HFS"
    ds.StudyInstanceUID = study
    ds.SeriesInstanceUID = series
    ds.StudyID = "1"
    ds.SeriesNumber = 2
    ds.AcquisitionNumber = 1
    ds.InstanceNumber = index + 1
    ds.ImagePositionPatient = [-175.0, -175.0, -index * 1.0]
    ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
    ds.FrameOfReferenceUID = frame
    ds.PositionReferenceIndicator = ""
    ds.SliceLocation = -index * 1.0
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.Rows = ds.Columns = 512
    ds.PixelSpacing = [0.683594, 0.683594]
    ds.BitsAllocated = 16
    ds.BitsStored = 12
    ds.HighBit = 11
    ds.PixelRepresentation = 0
    ds.WindowCenter = 40
    ds.WindowWidth = 400
    ds.RescaleIntercept = -1024
    ds.RescaleSlope = 1
    ds.RescaleType = "HU"
    item = Dataset()
    item.ReferencedSOPClassUID = CT
    item.ReferencedSOPInstanceUID = generate_uid()
    ds.ReferencedImageSequence = Sequence([item])
    ds.PixelData = pixels.tobytes()
    return ds


def main():
    root = sys.argv[1]
    count = int(sys.argv[2])
    many = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--many" else 0
    study, series, frame = generate_uid(), generate_uid(), generate_uid()
    rng = np.random.default_rng(7)
    base = rng.integers(0, 2000, size=(512, 512), dtype=np.uint16)
    os.makedirs(os.path.join(root, "DICOM"), exist_ok=True)
    for i in range(count):
        pixels = np.roll(base, i, axis=1)
        ds = slice_dataset(study, series, frame, i, pixels)
        ds.save_as(os.path.join(root, "DICOM", "IM%06d" % i), write_like_original=False)
    subprocess.run(["dcmmkdir", "+r", "+id", root, "-Pgp", "+D", os.path.join(root, "DICOMDIR")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if many:
        other = root + "-many"
        os.makedirs(os.path.join(other, "DICOM"), exist_ok=True)
        ds = slice_dataset(study, series, frame, 0, base)
        ds.save_as(os.path.join(other, "DICOM", "IM000000"), write_like_original=False)
        subprocess.run(["dcmmkdir", "+r", "+id", other, "-Pgp", "+D", os.path.join(other, "DICOMDIR")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        here = os.path.dirname(os.path.abspath(__file__))
        script = os.path.join(here, "..", "tests", "model", "load", "scripts", "make_medium.py")
        subprocess.run(["/usr/bin/python3", script, "many", os.path.join(other, "DICOMDIR"), str(many),
                        "DICOM\\IM000000"], check=True)


if __name__ == "__main__":
    main()
