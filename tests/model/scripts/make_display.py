"""Fixtures of the display-settings tests.

Usage:
  make_display.py values <output.raw> <bits> <signed 0|1> <count> <seed> <low%> <high%>...
      Writes count generated stored values (little-endian, 1 byte for 8 bits,
      else 2) and prints, for each pair of percents, the lower and upper
      percentile of the values computed with numpy, then the minimum and the
      maximum of the values.
  make_display.py pet <output.dcm> <with window 0|1> <intercept>
      A 16-bit PET image with SUV attributes (Bq/ml, decay START).
  make_display.py voi <output.dcm> <sigmoid 0|1> <padding value or ->
      A 12-bit CT image with two VOI LUTs.
"""
import sys

import numpy as np
from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid


def values(path, bits, signed, count, seed, percents):
    rng = np.random.default_rng(seed)
    low, high = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)
    centre = (low + high) / 2
    spread = (high - low) / 8
    v = np.clip(np.rint(rng.normal(centre, spread, count)), low, high).astype(np.int64)
    dtype = ("<i1" if signed else "<u1") if bits <= 8 else ("<i2" if signed else "<u2")
    v.astype(dtype).tofile(path)
    out = []
    for lo, hi in zip(percents[0::2], percents[1::2]):
        # The first value whose running count reaches the share.
        out.append(int(np.percentile(v, lo, method="inverted_cdf")))
        out.append(int(np.percentile(v, hi, method="inverted_cdf")))
    out += [int(v.min()), int(v.max())]
    print(" ".join(str(x) for x in out))


def base(path, sop_class, modality):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = generate_uid()
    ds.SeriesInstanceUID = generate_uid()
    ds.Modality = modality
    ds.PatientName = "Display^Test"
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.Rows = 16
    ds.Columns = 16
    ds.BitsAllocated = 16
    return ds


def save(ds):
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(ds.filename, write_like_original=False)


def pet(path, with_window, intercept):
    ds = base(path, "1.2.840.10008.5.1.4.1.1.128", "PT")
    ds.BitsStored = 16
    ds.HighBit = 15
    ds.PixelRepresentation = 0
    ds.Units = "BQML"
    ds.DecayCorrection = "START"
    ds.PatientWeight = "70"
    ds.AcquisitionDate = "20240105"
    ds.AcquisitionTime = "111500"
    item = Dataset()
    item.RadiopharmaceuticalStartTime = "101500.00"
    item.RadionuclideTotalDose = "370000000"
    item.RadionuclideHalfLife = "6586.2"
    ds.RadiopharmaceuticalInformationSequence = Sequence([item])
    ds.RescaleSlope = "1"
    ds.RescaleIntercept = intercept
    pixels = (np.arange(256, dtype=np.uint16) * 97 + 500).astype("<u2")
    if with_window == "1":
        ds.WindowCenter = "3000"
        ds.WindowWidth = "6000"
    else:
        ds.add_new(0x00280106, "US", int(pixels.min()))
        ds.add_new(0x00280107, "US", int(pixels.max()))
    ds.PixelData = pixels.tobytes()
    save(ds)


def voi(path, sigmoid, padding):
    ds = base(path, "1.2.840.10008.5.1.4.1.1.2", "CT")
    ds.BitsStored = 12
    ds.HighBit = 11
    ds.PixelRepresentation = 0
    ds.RescaleSlope = "1"
    ds.RescaleIntercept = "-1024"
    items = []
    for name, first, scale in (("HARD", 0, 16), ("SOFT", 1000, 4)):
        item = Dataset()
        item.add_new(0x00283002, "US", [256, first, 16])
        item.LUTExplanation = name
        item.add_new(0x00283006, "OW", np.array([min(65535, i * scale * 16) for i in range(256)], "<u2").tobytes())
        items.append(item)
    ds.VOILUTSequence = Sequence(items)
    if sigmoid == "1":
        ds.VOILUTFunction = "SIGMOID"
    if padding != "-":
        ds.PixelPaddingValue = int(padding)
    pixels = (np.arange(256, dtype=np.uint16) * 16).astype("<u2")
    ds.PixelData = pixels.tobytes()
    save(ds)


def main():
    kind = sys.argv[1]
    if kind == "values":
        values(sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1", int(sys.argv[5]), int(sys.argv[6]),
               [float(x) for x in sys.argv[7:]])
    elif kind == "pet":
        pet(sys.argv[2], sys.argv[3], sys.argv[4])
    elif kind == "voi":
        voi(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit("unknown fixture " + kind)


if __name__ == "__main__":
    main()
