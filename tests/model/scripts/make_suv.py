"""Writes a 16-bit PET image for one SUV case and prints the factor that the
case's formula gives on the written file, read back with pydicom ("false"
when the file must give no factor).

Usage: make_suv.py <output> <case> [acquisition time]

The settings each case runs under (Bq/ml conversion on, LN2, ACTIVITY_EX)
are the test's; they are repeated in SETTINGS so the computation here uses
the same ones.
"""
import math
import sys

import pydicom
from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

PET = "1.2.840.10008.5.1.4.1.1.128"

# case: (units, decay, acquisition date, acquisition time, start, dose, half-life,
#        weight, samples, bits, manufacturer, private scale)
CASES = {
    "bqml_start": ("BQML", "START", "20240105", "111500", "101500.00", "370000000", "6586.2", "70", 1, 16, "ACME", None),
    "bqml_start_ln2": ("BQML", "START", "20240105", "111500", "101500.00", "370000000", "6586.2", "70", 1, 16, "ACME", None),
    "bqml_admin": ("BQML", "ADMIN", "20240105", "111500", "101500.00", "185000000", "6586.2", "82.5", 1, 16, "ACME", None),
    "bqml_daywrap": ("bqml ", "start", "20240106", "001000", "235000", "250000000", "6586.2", "64", 1, 16, "ACME", None),
    "bqml_fraction": ("BQML", "START", "20240105", "093015.250000", "080002.5", "401235678.5", "109.77", "55.3", 1, 16, "ACME", None),
    "bqml_too_late": ("BQML", "START", "20240105", "230000", "100000", "370000000", "6586.2", "70", 1, 16, "ACME", None),
    "cnts_philips": ("CNTS", "START", "20240105", "111500", "101500", "370000000", "6586.2", "70", 1, 16, "pHiLiPs Medical Systems", "0.000123456789"),
    "cnts_other": ("CNTS", "START", "20240105", "111500", "101500", "370000000", "6586.2", "70", 1, 16, "ACME", "0.5"),
    "table_factor": ("PROPCPS", "START", "20240105", "111500", "101500", "370000000", "6586.2", "70", 1, 16, "ACME", None),
    "table_full": ("GML", "START", "20240105", "111500", "101500", "370000000", "6586.2", "70", 1, 16, "ACME", None),
    "half_life_0": ("BQML", "START", "20240105", "111500", "101500", "370000000", "0", "70", 1, 16, "ACME", None),
    "dose_x": ("BQML", "ADMIN", "20240105", "111500", "101500", "x", "6586.2", "70", 1, 16, "ACME", None),
    "weight_0": ("BQML", "ADMIN", "20240105", "111500", "101500", "370000000", "6586.2", "0", 1, 16, "ACME", None),
    "samples_3": ("BQML", "ADMIN", "20240105", "111500", "101500", "370000000", "6586.2", "70", 3, 16, "ACME", None),
    "bits_8": ("BQML", "ADMIN", "20240105", "111500", "101500", "370000000", "6586.2", "70", 1, 8, "ACME", None),
}

# ACTIVITY_EX of the test: PROPCPS=0.25/GML=FULL; LN2 only for bqml_start_ln2.
TABLE = {"PROPCPS": "0.25", "GML": "FULL"}


def write(path, case, time_override):
    units, decay, date, time, start, dose, half, weight, samples, bits, maker, scale = CASES[case]
    if time_override:
        time = time_override
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = PET
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.SOPClassUID = PET
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.Modality = "PT"
    ds.Manufacturer = maker
    ds.PatientWeight = weight
    ds.Units = units
    ds.DecayCorrection = decay
    ds.AcquisitionDate = date
    ds.AcquisitionTime = time
    ds.SamplesPerPixel = samples
    ds.BitsAllocated = bits
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.Rows = 2
    ds.Columns = 2
    ds.PixelRepresentation = 0
    ds.PhotometricInterpretation = "MONOCHROME2" if samples == 1 else "RGB"
    item = Dataset()
    item.RadiopharmaceuticalStartTime = start
    item.add_new(0x00181074, "DS", dose) if dose != "x" else item.add_new(0x00181074, "LO", dose)
    item.RadionuclideHalfLife = half
    ds.RadiopharmaceuticalInformationSequence = Sequence([item])
    if scale is not None:
        ds.add_new(0x70530010, "LO", "Philips PET Private Group")
        ds.add_new(0x70531000, "DS", scale)
    ds.PixelData = b"\0" * (2 * 2 * samples * bits // 8)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.save_as(path, write_like_original=False)


def seconds(t):
    h = math.floor(t / 10000)
    m = math.floor((t - h * 10000) / 100)
    return h * 3600 + m * 60 + (t - h * 10000 - m * 100)


def factor(path, case):
    ds = pydicom.dcmread(path)
    if ds.SamplesPerPixel != 1 or ds.BitsAllocated != 16:
        return None
    units = str(ds.Units).rstrip().upper()
    if units == "BQML":
        w = float(ds.PatientWeight) / 1000
        item = ds.RadiopharmaceuticalInformationSequence[0]
        try:
            dose = float(str(item[0x00181074].value))
        except ValueError:
            return None
        half = float(item.RadionuclideHalfLife)
        if w <= 0 or dose <= 0:
            return None
        dm = dose / 1000000
        decay = str(ds.DecayCorrection).rstrip().upper()
        if decay == "ADMIN":
            return w / dm
        if decay != "START" or half <= 0:
            return None
        dt = seconds(float(ds.AcquisitionTime)) - seconds(float(item.RadiopharmaceuticalStartTime))
        if dt < 0:
            dt += 86400
        if dt > 43200:
            return None
        k = 0.6931 if case == "bqml_start_ln2" else -0.6931
        return w / (math.exp(dt * k / half) * dm)
    if units == "CNTS" and "PHILIPS" in str(ds.Manufacturer).upper():
        value = float(ds[0x70531000].value)
        if value != 0:
            return value
    entry = TABLE.get(units)
    if entry is None or entry == "FULL":
        return None
    return float(entry)


path, case = sys.argv[1], sys.argv[2]
write(path, case, sys.argv[3] if len(sys.argv) > 3 else None)
f = factor(path, case)
print("false" if f is None else repr(f))
