"""Writes the objects the record-reading tests read into a folder, one file
per case (see the names below). Pixel data is tiny; every object is
explicit VR little endian.

Usage: make_records.py <folder>
"""
import os
import subprocess
import sys
import warnings

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

ROOT = "1.2.826.0.1.3680043.10.39"
CT = "1.2.840.10008.5.1.4.1.1.2"
MR = "1.2.840.10008.5.1.4.1.1.4"
EMR = "1.2.840.10008.5.1.4.1.1.4.1"
NM = "1.2.840.10008.5.1.4.1.1.20"
CR = "1.2.840.10008.5.1.4.1.1.1"
US_MF = "1.2.840.10008.5.1.4.1.1.3.1"
SC = "1.2.840.10008.5.1.4.1.1.7"
IO = "1.2.840.10008.5.1.4.1.1.1.3"
counter = [0]
warnings.simplefilter("ignore")


def item(**values):
    ds = Dataset()
    for key, value in values.items():
        setattr(ds, key, value)
    return ds


def write(name, sop_class, modality, rows=2, columns=2, frames=1, samples=1, bits=16, photometric="MONOCHROME2",
          pixels=None, **values):
    counter[0] += 1
    sop = "%s.%d" % (ROOT, counter[0])
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = sop
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(name, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = sop
    ds.StudyInstanceUID = ROOT + ".1"
    ds.SeriesInstanceUID = "%s.2.%d" % (ROOT, counter[0])
    ds.SeriesNumber = 3
    ds.InstanceNumber = 1
    ds.Modality = modality
    ds.PatientID = "P39"
    ds.Rows = rows
    ds.Columns = columns
    ds.SamplesPerPixel = samples
    ds.PhotometricInterpretation = photometric
    ds.BitsAllocated = bits
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 0
    if samples > 1:
        ds.PlanarConfiguration = 0
    if frames > 1:
        ds.NumberOfFrames = frames
    for key, value in values.items():
        setattr(ds, key, value)
    if pixels is None:
        pixels = bytes(rows * columns * samples * (bits // 8) * frames)
    ds.PixelData = pixels
    ds["PixelData"].VR = "OW" if bits > 8 else "OB"
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(os.path.join(sys.argv[1], name), write_like_original=False)
    return ds


folder = sys.argv[1]

# CT with a rescale whose intercept has a trailing blank, study and series
# texts, anisotropic spacing, a four-character series time.
ds = write("ct.dcm", CT, "CT", PatientName="Doe^Jane", PatientSex="F", PatientBirthDate="19700102",
           PatientAge="055Y", StudyDate="20260304", StudyTime="0815", AccessionNumber="ACC1", StudyID="S1",
           PerformingPhysicianName=["Perf^One", "Perf^Two"], ReferringPhysicianName="Ref^Doc",
           NameOfPhysiciansReadingStudy=["Read^A", "Read^B", "Read^C"], BodyPartExamined="CHEST",
           InstitutionName="Clinic", StationName="ST1", StudyDescription="Chest CT", SeriesDescription="Axial",
           SeriesDate="20260304", SeriesTime="1230", ProtocolName="Routine", SliceThickness="2.5",
           AcquisitionNumber="7", ScanOptions="HELICAL", ImagePositionPatient=["-10", "-20", "30"],
           ImageOrientationPatient=["1", "0", "0", "0", "1", "0"], SliceLocation="30", ContentDate="20260304",
           ContentTime="081600", AcquisitionTime="081530", ImageComments="first", PixelSpacing=["0.5", "0.25"],
           PatientPosition="ffs", InstanceCreationDate="20260305", InstanceCreationTime="0930")
ds.add_new(0x00091010, "LO", "private ten")
ds.add_new(0x00090010, "LO", "QX TEST")
ds.RescaleIntercept = "-1024 "
ds.RescaleSlope = "1"
ds.save_as(os.path.join(folder, "ct.dcm"), write_like_original=False)

write("rgb.dcm", SC, "OT", samples=3, photometric="RGB", RescaleIntercept="-1024", RescaleSlope="1")
write("ybr.dcm", SC, "OT", samples=3, bits=8, photometric="YBR_FULL")
write("mono1.dcm", CR, "CR", photometric="MONOCHROME1", RescaleIntercept="-5", RescaleSlope="2",
      SliceThickness="0")
write("palette8.dcm", SC, "OT", bits=8, photometric="PALETTE COLOR", RescaleIntercept="-1024",
      RescaleSlope="1", RedPaletteColorLookupTableDescriptor=[256, 0, 8],
      GreenPaletteColorLookupTableDescriptor=[256, 0, 8], BluePaletteColorLookupTableDescriptor=[256, 0, 8])
write("mr.dcm", MR, "MR", RepetitionTime="500", EchoTime="15", ScanningSequence="SE", FlipAngle="90",
      ImageOrientationPatient=["0", "1", "0", "0", "0", "-1"], ImagePositionPatient=["1", "2", "3"],
      SeriesDescription="B=0,800", PatientGantryRelationshipCodeSequence=Sequence(
          [item(CodeValue="F-10470", CodingSchemeDesignator="SRT", CodeMeaning="feet-first ")]),
      PatientPosition="HFS", WindowCenter="40", WindowWidth="400")

# Enhanced MR: positions per frame only, orientation and spacing shared.
frames = []
for i in range(3):
    frames.append(item(PlanePositionSequence=Sequence([item(ImagePositionPatient=[0, 0, 5 * i])]),
                       FrameVOILUTSequence=Sequence([item(WindowCenter="100", WindowWidth="200")])))
write("emr.dcm", EMR, "MR", frames=3, SharedFunctionalGroupsSequence=Sequence([item(
    PlaneOrientationSequence=Sequence([item(ImageOrientationPatient=[1, 0, 0, 0, 1, 0])]),
    PixelMeasuresSequence=Sequence([item(PixelSpacing=["0.7", "0.7"], SliceThickness="1.5")]),
    PixelValueTransformationSequence=Sequence([item(RescaleIntercept="-3", RescaleSlope="4")]))]),
    PerFrameFunctionalGroupsSequence=Sequence(frames), RescaleIntercept="-7", RescaleSlope="8")

# Classic multi-frame with one position and Spacing Between Slices.
write("classic.dcm", US_MF, "US", frames=3, ImagePositionPatient=["0", "0", "10"],
      ImageOrientationPatient=["1", "0", "0", "0", "1", "0"], SpacingBetweenSlices="2")

# NM with detectors.
write("nm.dcm", NM, "NM", frames=3, DetectorVector=[1, 2, 2], NumberOfDetectors=2,
      DetectorInformationSequence=Sequence([
          item(ImageOrientationPatient=[1, 0, 0, 0, 1, 0], ImagePositionPatient=[1, 1, 1]),
          item(ImageOrientationPatient=[0, 1, 0, 0, 0, -1], ImagePositionPatient=[2, 2, 2])]))

# Frame Time Vector.
write("ftv.dcm", US_MF, "US", bits=8, frames=4, FrameIncrementPointer=0x00181065,
      FrameTimeVector=["0", "40", "40", "50"])

# 10-bit CR that the FCR rule covers.
ds = write("fcr.dcm", CR, "CR", RescaleIntercept="0", RescaleSlope="0.5", WindowCenter="300", WindowWidth="600")
ds.BitsStored = 10
ds.HighBit = 9
ds.save_as(os.path.join(folder, "fcr.dcm"), write_like_original=False)

# Intra-oral image with tooth codes.
write("io.dcm", IO, "IO", PrimaryAnatomicStructureSequence=Sequence([
    item(CodeValue="t-54280 ", CodingSchemeDesignator="SRT", CodeMeaning="tooth 8"),
    item(CodeValue="T-54290", CodingSchemeDesignator="SRT", CodeMeaning="tooth 9"),
    item(CodeValue="T-54650", CodingSchemeDesignator="SRT", CodeMeaning="primary")]))

# Diffusion b-value in a private element of one vendor.
ds = write("bval.dcm", MR, "MR")
ds.add_new(0x00431039, "IS", ["1000001000", "8", "0", "0"])
ds.save_as(os.path.join(folder, "bval.dcm"), write_like_original=False)

# Japanese person name in ISO 2022 IR 87.
write("jp.dcm", CT, "CT", SpecificCharacterSet=["", "ISO 2022 IR 87"],
      PatientName="Yamada^Tarou=山田^太郎=やまだ^たろう",
      InstitutionName="Clinic")

# Number of Frames far beyond the ten bytes of pixel data.
write("hostile.dcm", US_MF, "US", bits=8, frames=2147483647, pixels=bytes(10))

# The same kind of objects made by DCMTK from dump text: a CT with a blank
# after its intercept, and a 3-frame object.
DUMP = """
(0002,0010) UI =LittleEndianExplicit
(0008,0016) UI =CTImageStorage
(0008,0018) UI 1.2.826.0.1.3680043.10.39.900
(0008,0060) CS CT
(0008,0031) TM 0945
(0010,0020) LO P39D
(0020,000d) UI 1.2.826.0.1.3680043.10.39.901
(0020,000e) UI 1.2.826.0.1.3680043.10.39.902
(0020,0011) IS 8
(0020,0013) IS 4
(0020,0032) DS [0\\0\\-12.5]
(0020,0037) DS [1\\0\\0\\0\\1\\0]
(0018,0050) DS [1.25]
(0028,0002) US 1
(0028,0004) CS MONOCHROME2
(0028,0010) US 2
(0028,0011) US 2
(0028,0030) DS [0.5\\0.25]
(0028,0100) US 16
(0028,0101) US 12
(0028,0102) US 11
(0028,0103) US 0
(0028,1052) DS [-1024 ]
(0028,1053) DS [1]
(7fe0,0010) OW 0000\\0001\\0002\\0003
"""
DUMP3 = """
(0002,0010) UI =LittleEndianExplicit
(0008,0016) UI =UltrasoundMultiframeImageStorage
(0008,0018) UI 1.2.826.0.1.3680043.10.39.910
(0008,0060) CS US
(0020,000d) UI 1.2.826.0.1.3680043.10.39.901
(0020,000e) UI 1.2.826.0.1.3680043.10.39.912
(0020,0013) IS 1
(0028,0002) US 1
(0028,0004) CS MONOCHROME2
(0028,0008) IS 3
(0028,0010) US 2
(0028,0011) US 2
(0028,0100) US 8
(0028,0101) US 8
(0028,0102) US 7
(0028,0103) US 0
(7fe0,0010) OB 01\\02\\03\\04\\05\\06\\07\\08\\09\\0a\\0b\\0c
"""
for name, text in (("dcmtk_ct.dcm", DUMP), ("dcmtk_3f.dcm", DUMP3)):
    dump = os.path.join(folder, name + ".txt")
    with open(dump, "w") as f:
        f.write(text)
    subprocess.run(["dump2dcm", "--write-file", dump, os.path.join(folder, name)], check=True)
