#!/usr/bin/python3
"""Small single-frame images for the stack tests.

make_stack_files.py masks <folder> writes the frames of the averaged-mask
tests, all 3 x 3 pixels unless said (so rows are padded in memory):
  u8_<n>.dcm   8-bit unsigned XA, pixel j = base + j, bases 10, 11, 13;
  s16_<n>.dcm  16-bit signed XA, every pixel -7, -8;
  u16_<n>.dcm  16-bit unsigned XA, every pixel 65535, 65534;
  u8_short.dcm 8-bit unsigned XA of 2 x 2 pixels (too small for the mask);
  flat_<n>.dcm 8-bit unsigned XA, every pixel 1, 2, 4;
  tid.dcm      5-frame XA whose Mask Subtraction Sequence is TID with TID
               Offset 2;
  tid_frames.dcm, avg.dcm, other.dcm  XA whose mask is TID with Mask Frame
               Numbers 3, AVG_SUB with frames 1 and 2 shifted by (1.5, -2.5),
               and an operation of another name.
make_stack_files.py described <path> <description> writes one 2 x 2 CT image
with that Series Description (UTF-8, Specific Character Set ISO_IR 192).
make_stack_files.py ct3 <folder> writes ct_0.dcm .. ct_2.dcm, three axial CT
slices of 4 x 3 pixels, 5 mm apart, with window 40/400 and full patient and
study modules.
make_stack_files.py phases <folder> writes the MR images of the fat-fraction
tests, 2 x 2 pixels of 16 bits signed: in_<n>.dcm in phase (200, 0, -5, 200)
and out_<n>.dcm out of phase (100, 50, 10, 300), n = 0, 1.
"""
import os
import sys

import numpy as np
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

XA = "1.2.840.10008.5.1.4.1.1.12.1"
CT = "1.2.840.10008.5.1.4.1.1.2"
MR = "1.2.840.10008.5.1.4.1.1.4"


def write(path, pixels, signed, sop_class, modality, **attributes):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    series = attributes.pop("SeriesInstanceUID_", "1.2.826.0.1.3680043.10.68.2")
    for keyword, value in attributes.items():
        setattr(ds, keyword, value)
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = "1.2.826.0.1.3680043.10.68.1"
    ds.SeriesInstanceUID = series
    ds.Modality = modality
    ds.PatientID = "STACK"
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.Rows, ds.Columns = pixels.shape[-2:]
    bits = pixels.dtype.itemsize * 8
    ds.BitsAllocated = bits
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 1 if signed else 0
    ds.PixelData = pixels.tobytes()
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(path, write_like_original=False)


def masks(folder):
    ramp = np.arange(9).reshape(3, 3)
    for n, base in enumerate([10, 11, 13]):
        write(os.path.join(folder, "u8_%d.dcm" % n), (ramp + base).astype(np.uint8), False, XA, "XA")
    for n, value in enumerate([-7, -8]):
        write(os.path.join(folder, "s16_%d.dcm" % n), np.full((3, 3), value, dtype=np.int16), True, XA, "XA")
    for n, value in enumerate([65535, 65534]):
        write(os.path.join(folder, "u16_%d.dcm" % n), np.full((3, 3), value, dtype=np.uint16), False, XA, "XA")
    write(os.path.join(folder, "u8_short.dcm"), np.full((2, 2), 9, dtype=np.uint8), False, XA, "XA")
    for n, value in enumerate([1, 2, 4]):
        write(os.path.join(folder, "flat_%d.dcm" % n), np.full((3, 3), value, dtype=np.uint8), False, XA, "XA")

    def mask(operation, **attributes):
        item = Dataset()
        item.MaskOperation = operation
        for keyword, value in attributes.items():
            setattr(item, keyword, value)
        return [item]

    frames = np.stack([np.full((3, 3), 10 * k, dtype=np.uint8) for k in range(5)])
    write(os.path.join(folder, "tid.dcm"), frames, False, XA, "XA", NumberOfFrames=5,
          RecommendedViewingMode="SUB", MaskSubtractionSequence=mask("TID", TIDOffset=2))
    write(os.path.join(folder, "tid_frames.dcm"), np.zeros((3, 3), dtype=np.uint8), False, XA, "XA",
          MaskSubtractionSequence=mask("TID", MaskFrameNumbers=[3]))
    write(os.path.join(folder, "avg.dcm"), np.zeros((3, 3), dtype=np.uint8), False, XA, "XA",
          MaskSubtractionSequence=mask("AVG_SUB", MaskFrameNumbers=[1, 2], MaskSubPixelShift=[1.5, -2.5]))
    write(os.path.join(folder, "other.dcm"), np.zeros((3, 3), dtype=np.uint8), False, XA, "XA",
          MaskSubtractionSequence=mask("REV_TID", MaskFrameNumbers=[1]))


def ct3(folder):
    series = generate_uid()
    for n in range(3):
        pixels = (np.arange(12).reshape(3, 4) * 10 + n).astype(np.int16)
        write(os.path.join(folder, "ct_%d.dcm" % n), pixels, True, CT, "CT",
              PatientName="Stack^Test", PatientBirthDate="19700101", PatientSex="O",
              StudyDate="20240102", StudyTime="101010", StudyID="7", AccessionNumber="A7",
              ReferringPhysicianName="", SeriesNumber="3", InstanceNumber=str(n + 1),
              Manufacturer="Test", ImageType=["ORIGINAL", "PRIMARY", "AXIAL"],
              FrameOfReferenceUID="1.2.826.0.1.3680043.10.68.3", PositionReferenceIndicator="",
              ImagePositionPatient=[0, 0, 5.0 * n], ImageOrientationPatient=[1, 0, 0, 0, 1, 0],
              PixelSpacing=[0.5, 0.5], SliceThickness="5", KVP="120", AcquisitionNumber="1",
              RescaleIntercept="-1024", RescaleSlope="1", WindowCenter="40", WindowWidth="400",
              SeriesInstanceUID_=series)


def phases(folder):
    for n in range(2):
        write(os.path.join(folder, "in_%d.dcm" % n), np.array([[200, 0], [-5, 200]], dtype=np.int16), True,
              MR, "MR")
        write(os.path.join(folder, "out_%d.dcm" % n), np.array([[100, 50], [10, 300]], dtype=np.int16), True,
              MR, "MR")


if sys.argv[1] == "masks":
    masks(sys.argv[2])
elif sys.argv[1] == "ct3":
    ct3(sys.argv[2])
elif sys.argv[1] == "phases":
    phases(sys.argv[2])
elif sys.argv[1] == "described":
    write(sys.argv[2], np.zeros((2, 2), dtype=np.uint8), False, CT, "CT",
          SpecificCharacterSet="ISO_IR 192", SeriesDescription=sys.argv[3])
else:
    sys.exit("unknown command " + sys.argv[1])
