"""Makes the files of a test medium and edits its DICOMDIR.

Usage:
  make_medium.py files <root> <canary-folder>
      Two series of one study under <root>/DICOM/ST000 (SE000: IM000..IM002,
      SE001: IM000, IM001) and a canary file of its own patient and study
      in <canary-folder>/CANARY.
  make_medium.py refs <dicomdir> <reference>...
      Points the IMAGE records of the DICOMDIR, in stored order, at the
      references given ("\\" separates components; "-" keeps a record).
  make_medium.py many <dicomdir> <count> <reference>
      Writes a DICOMDIR of <count> IMAGE records all naming one reference.
  make_medium.py offsets <dicomdir> <mode>
      Rewrites the record offsets (0004,1400/1410/1420) of every record:
      self (its own record), back (the record before), past (past the end
      of the file), item (into the middle of an item).
  make_medium.py text <path>
      Writes a plain text file.
  make_medium.py spread <folder> <count>
      <count> files IM0000... of one study over three series (file i in
      series i % 3), every seventh a copy of the one before under its own
      name (same SOP Instance UID: the first read wins).
  make_medium.py series <root> <count>
      One series of <count> images under <root>/DICOM/ST000/SE000
      (IM0000..., instance numbers 1..count, written last to first).
"""
import struct
import sys

import pydicom
from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

CT = "1.2.840.10008.5.1.4.1.1.2"
ROOT = "1.2.826.0.1.3680043.10.44"
STUDY = ROOT + ".1"


def write(path, study, series, series_number, sop, instance, patient):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = CT
    meta.MediaStorageSOPInstanceUID = sop
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.SOPClassUID = CT
    ds.SOPInstanceUID = sop
    ds.StudyInstanceUID = study
    ds.SeriesInstanceUID = series
    ds.SeriesNumber = series_number
    ds.InstanceNumber = instance
    ds.Modality = "CT"
    ds.PatientID = patient
    ds.PatientName = patient
    ds.StudyDate = "20261217"
    ds.StudyTime = "101010"
    ds.StudyID = "1"
    ds.AccessionNumber = "A44"
    ds.ReferringPhysicianName = ""
    ds.PatientBirthDate = ""
    ds.PatientSex = "O"
    ds.ImageType = ["ORIGINAL", "PRIMARY", "AXIAL"]
    ds.ImagePositionPatient = [0, 0, instance]
    ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
    ds.PixelSpacing = [1, 1]
    ds.SliceThickness = 1
    ds.KVP = 120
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


def files(root, canary):
    import os
    for s, count in ((0, 3), (1, 2)):
        folder = os.path.join(root, "DICOM", "ST000", "SE%03d" % s)
        os.makedirs(folder, exist_ok=True)
        for i in range(count):
            write(os.path.join(folder, "IM%03d" % i), STUDY, "%s.2.%d" % (ROOT, s), s + 1,
                  "%s.3.%d.%d" % (ROOT, s, i), i + 1, "P44")
    os.makedirs(canary, exist_ok=True)
    write(os.path.join(canary, "CANARY"), ROOT + ".666", ROOT + ".666.2", 66, ROOT + ".666.3", 1, "CANARY")


def spread(folder, count):
    import os
    import shutil
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        path = os.path.join(folder, "IM%04d" % i)
        if i % 7 == 6:
            shutil.copyfile(os.path.join(folder, "IM%04d" % (i - 1)), path)
            continue
        write(path, STUDY, "%s.2.%d" % (ROOT, i % 3), i % 3 + 1, "%s.4.%d" % (ROOT, i), i + 1, "P44")


def series(root, count):
    import os
    folder = os.path.join(root, "DICOM", "ST000", "SE000")
    os.makedirs(folder, exist_ok=True)
    for i in reversed(range(count)):
        write(os.path.join(folder, "IM%04d" % i), STUDY, ROOT + ".2.9", 3, "%s.5.%d" % (ROOT, i), i + 1, "P44")


def images(ds):
    return [r for r in ds.DirectoryRecordSequence if r.DirectoryRecordType == "IMAGE"]


def refs(path, references):
    ds = pydicom.dcmread(path)
    for record, ref in zip(images(ds), references):
        if ref != "-":
            record.ReferencedFileID = ref.split("\\") if ref else ""
    ds.save_as(path)


def element(group, elem, vr, value):
    if len(value) % 2:
        value += b"\0" if vr == b"UI" else b" "
    return struct.pack("<HH2sH", group, elem, vr, len(value)) + value


def many(path, count, ref):
    # Written byte by byte: pydicom takes minutes over a sequence this long.
    with open(path, "rb") as f:
        head = f.read(132)
    meta = element(0x0002, 0x0002, b"UI", b"1.2.840.10008.1.3.10")
    meta += element(0x0002, 0x0003, b"UI", (ROOT + ".99").encode())
    meta += element(0x0002, 0x0010, b"UI", b"1.2.840.10008.1.2.1")
    meta = struct.pack("<HH2sHI", 0x0002, 0x0000, b"UL", 4, len(meta)) + meta
    item = element(0x0004, 0x1430, b"CS", b"IMAGE") + element(0x0004, 0x1500, b"CS", ref.encode())
    one = struct.pack("<HHI", 0xFFFE, 0xE000, len(item)) + item
    body = element(0x0004, 0x1130, b"CS", b"")
    body += struct.pack("<HH2sHI", 0x0004, 0x1220, b"SQ", 0, 0xFFFFFFFF) + one * count
    body += struct.pack("<HHI", 0xFFFE, 0xE0DD, 0)
    with open(path, "wb") as f:
        f.write(head + meta + body)


def offsets(path, mode):
    ds = pydicom.dcmread(path)
    # Offsets are rewritten to values of the same length, so the file's
    # layout (and the real offsets) stay as they are.
    records = list(ds.DirectoryRecordSequence)
    real = [r.OffsetOfTheNextDirectoryRecord for r in records]
    size = len(open(path, "rb").read())
    for i, record in enumerate(records):
        own = real[i - 1] if i > 0 and real[i - 1] else 400
        value = {"self": own, "back": max(0, own - 200), "past": size + 100000, "item": own + 7}[mode]
        record.OffsetOfTheNextDirectoryRecord = value
        record.OffsetOfReferencedLowerLevelDirectoryEntity = value
        ds.OffsetOfTheFirstDirectoryRecordOfTheRootDirectoryEntity = value
    ds.save_as(path)


def main():
    command = sys.argv[1]
    if command == "files":
        files(sys.argv[2], sys.argv[3])
    elif command == "refs":
        refs(sys.argv[2], sys.argv[3:])
    elif command == "many":
        many(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif command == "offsets":
        offsets(sys.argv[2], sys.argv[3])
    elif command == "spread":
        spread(sys.argv[2], int(sys.argv[3]))
    elif command == "series":
        series(sys.argv[2], int(sys.argv[3]))
    elif command == "text":
        with open(sys.argv[2], "w") as f:
            f.write("not a DICOM file\n")
    else:
        sys.exit("unknown command " + command)


main()
