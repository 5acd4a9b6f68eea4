# Sources for the export tests: small images of each pixel kind with plane
# geometry, three marked pixels and a few patient values; compressed copies
# made with DCMTK's encoders.
import os
import subprocess
import sys

import numpy as np
from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

out = sys.argv[1]
W, H = 7, 5
MARKS = [(1, 0, 1000), (5, 1, 2000), (2, 4, 3000)]  # column, row, value


def base(name, sop_class="1.2.840.10008.5.1.4.1.1.2", modality="CT"):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = "1.2.3.4.%d" % (abs(hash(name)) % 100000)
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(name, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = "1.2.3.100"
    ds.SeriesInstanceUID = "1.2.3.101"
    ds.FrameOfReferenceUID = "1.2.3.102"
    ds.PatientName = "Old^Name"
    ds.PatientID = "OLD"
    ds.PatientBirthDate = "19700101"
    ds.PatientSex = "M"
    ds.StudyDate = "20200101"
    ds.StudyTime = "101010"
    ds.StudyID = "1"
    ds.AccessionNumber = "A1"
    ds.ReferringPhysicianName = ""
    ds.Modality = modality
    ds.SeriesNumber = "3"
    ds.InstanceNumber = "7"
    ds.PatientOrientation = ""
    ds.Manufacturer = "Test"
    ds.ImagePositionPatient = ["-10", "20", "5"]
    ds.ImageOrientationPatient = ["0.8", "0.6", "0", "0", "0", "-1"]
    ds.PixelSpacing = ["0.7", "0.5"]  # rows 0.7 apart, columns 0.5 apart
    ds.SliceThickness = "2"
    ds.Rows, ds.Columns = H, W
    return ds


def grey(name, bits, signed, mono1=False, ct=True):
    ds = base(name)
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME1" if mono1 else "MONOCHROME2"
    ds.BitsAllocated = 8 if bits == 8 else 16
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 1 if signed else 0
    dtype = np.uint8 if bits == 8 else (np.int16 if signed else np.uint16)
    values = (np.arange(W * H).reshape(H, W) * 3 + (-40 if signed else 0)).astype(dtype)
    if bits > 8:
        for c, r, v in MARKS:
            values[r, c] = v
    ds.RescaleSlope = "1"
    ds.RescaleIntercept = "0"
    ds.WindowCenter = "40" if bits != 8 else "128"
    ds.WindowWidth = "400" if bits != 8 else "256"
    ds.PixelData = values.tobytes()
    ds.save_as(os.path.join(out, name + ".dcm"), write_like_original=False)
    return ds


def rgb(name):
    ds = base(name, "1.2.840.10008.5.1.4.1.1.7", "OT")
    for key in ("ImagePositionPatient", "ImageOrientationPatient", "PixelSpacing", "SliceThickness"):
        delattr(ds, key)
    ds.ConversionType = "WSD"
    ds.SamplesPerPixel = 3
    ds.PhotometricInterpretation = "RGB"
    ds.PlanarConfiguration = 0
    ds.BitsAllocated = ds.BitsStored = 8
    ds.HighBit = 7
    ds.PixelRepresentation = 0
    values = (np.arange(W * H * 3).reshape(H, W, 3) * 2 % 256).astype(np.uint8)
    ds.PixelData = values.tobytes()
    ds.save_as(os.path.join(out, name + ".dcm"), write_like_original=False)


grey("ct16s", 16, True)
grey("mr12", 12, False)
grey("mono1_12", 12, False, mono1=True)
grey("mono8", 8, False)
rgb("rgb")

# One with overlays 6000 and 6004 but not 6002.
ds = grey("overlays", 16, True)
for group in (0x6000, 0x6004):
    ds.add_new((group, 0x0010), "US", H)
    ds.add_new((group, 0x0011), "US", W)
    ds.add_new((group, 0x0040), "CS", "G")
    ds.add_new((group, 0x0050), "SS", [1, 1])
    ds.add_new((group, 0x0100), "US", 1)
    ds.add_new((group, 0x0102), "US", 0)
    ds.add_new((group, 0x3000), "OW", bytes(8))
ds.save_as(os.path.join(out, "overlays.dcm"), write_like_original=False)

# Twelve-frame 8-bit object.
ds = base("multi")
ds.SamplesPerPixel = 1
ds.PhotometricInterpretation = "MONOCHROME2"
ds.BitsAllocated = ds.BitsStored = 8
ds.HighBit = 7
ds.PixelRepresentation = 0
ds.NumberOfFrames = 3
# Frames large enough for the reader to keep them apart.
ds.Rows, ds.Columns = 32, 40
ds.PixelData = (np.arange(3 * 32 * 40).reshape(3, 32, 40) % 251).astype(np.uint8).tobytes()
ds.save_as(os.path.join(out, "multi.dcm"), write_like_original=False)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


run("dcmcjpeg", "+e1", os.path.join(out, "ct16s.dcm"), os.path.join(out, "ct16s_jpeg.dcm"))
run("dcmcjpls", os.path.join(out, "mr12.dcm"), os.path.join(out, "mr12_jpls.dcm"))
run("dcmcrle", os.path.join(out, "ct16s.dcm"), os.path.join(out, "ct16s_rle.dcm"))
run("dcmcjpeg", os.path.join(out, "mono8.dcm"), os.path.join(out, "mono8_jpeg.dcm"))

# A breast tomosynthesis object of three frames, each with its own plane
# position; shared orientation and spacing.
ds = base("bto", "1.2.840.10008.5.1.4.1.1.13.1.3", "MG")
for key in ("ImagePositionPatient", "ImageOrientationPatient", "PixelSpacing", "SliceThickness"):
    delattr(ds, key)
ds.Rows, ds.Columns = 32, 40
ds.SamplesPerPixel = 1
ds.PhotometricInterpretation = "MONOCHROME2"
ds.BitsAllocated = ds.BitsStored = 8
ds.HighBit = 7
ds.PixelRepresentation = 0
ds.NumberOfFrames = 3
shared = Dataset()
orientation = Dataset()
orientation.ImageOrientationPatient = ["0", "1", "0", "0", "0", "-1"]
shared.PlaneOrientationSequence = Sequence([orientation])
measures = Dataset()
measures.PixelSpacing = ["0.2", "0.1"]
measures.SliceThickness = "1"
shared.PixelMeasuresSequence = Sequence([measures])
ds.SharedFunctionalGroupsSequence = Sequence([shared])
frames = []
for i in range(3):
    item = Dataset()
    position = Dataset()
    position.ImagePositionPatient = ["%d" % i, "-5", "7"]
    item.PlanePositionSequence = Sequence([position])
    frames.append(item)
ds.PerFrameFunctionalGroupsSequence = Sequence(frames)
ds.PixelData = (np.arange(3 * 32 * 40) % 251).astype(np.uint8).tobytes()
ds.save_as(os.path.join(out, "bto.dcm"), write_like_original=False)
