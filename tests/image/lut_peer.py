"""Writes DICOM files with modality, VOI and presentation LUTs and VOI
windows, reads them back, and prints as JSON, for every case, the stored LUT
attributes and pydicom's output for every input value of the image."""

import json
import struct
import sys

import numpy as np
from pydicom import dcmread
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.pixel_data_handlers.util import apply_modality_lut, apply_voi_lut
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

rng = np.random.default_rng(20261216)


def base(bits_stored, signed):
    ds = Dataset()
    ds.file_meta = FileMetaDataset()
    ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.file_meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7"
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
    ds.SOPClassUID = ds.file_meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.SamplesPerPixel = 1
    ds.BitsAllocated = 16
    ds.BitsStored = bits_stored
    ds.HighBit = bits_stored - 1
    ds.PixelRepresentation = 1 if signed else 0
    ds.Rows = 1
    ds.Columns = 1
    return ds


def lut_item(descriptor, values, explanation, signed_descriptor, ow):
    item = Dataset()
    item.add_new(0x00283002, "SS" if signed_descriptor else "US", descriptor)
    item.LUTExplanation = explanation
    if ow:
        item.add_new(0x00283006, "OW", struct.pack("<%dH" % len(values), *values))
    else:
        item.add_new(0x00283006, "US", list(values))
    return item


def stored_lut(item):
    descriptor = [v & 0xFFFF for v in item.LUTDescriptor]
    elem = item["LUTData"]
    if elem.VR == "OW":
        data = bytes(elem.value)
    else:
        values = elem.value if isinstance(elem.value, (list, tuple)) or hasattr(elem.value, "__iter__") else [elem.value]
        data = struct.pack("<%dH" % len(values), *values)
    return {"descriptor": descriptor, "data": data.hex(), "explanation": str(item.LUTExplanation)}


def inputs_of(lo, hi, signed):
    return np.arange(lo, hi + 1, dtype=np.int16 if signed else np.uint16)


def write_and_read(ds, folder, name):
    path = "%s/%s.dcm" % (folder, name)
    ds.save_as(path, write_like_original=False)
    return dcmread(path)


def lut_case(folder, name, kind, bits_stored, signed, descriptor, values, lo, hi, ow=False):
    ds = base(bits_stored, signed)
    item = lut_item(descriptor, values, name, signed and descriptor[1] < 0, ow)
    if kind == "modality":
        ds.ModalityLUTSequence = Sequence([item])
    else:
        # Presentation LUTs map like VOI LUT tables; pydicom applies both
        # through the VOI LUT road.
        ds.VOILUTSequence = Sequence([item])
    ds = write_and_read(ds, folder, name)
    read = ds.ModalityLUTSequence[0] if kind == "modality" else ds.VOILUTSequence[0]
    arr = inputs_of(lo, hi, signed)
    out = apply_modality_lut(arr, ds) if kind == "modality" else apply_voi_lut(arr, ds)
    case = {"name": name, "kind": kind, "signed": signed, "inputs": [lo, hi],
            "outputs": [int(v) for v in out]}
    case.update(stored_lut(read))
    return case


def window_case(folder, name, bits_stored, signed, center, width, function, rescale=None):
    ds = base(bits_stored, signed)
    ds.WindowCenter = center
    ds.WindowWidth = width
    if function:
        ds.VOILUTFunction = function
    if rescale:
        ds.RescaleSlope, ds.RescaleIntercept = rescale
    ds = write_and_read(ds, folder, name)
    lo, hi = (-(1 << (bits_stored - 1)), (1 << (bits_stored - 1)) - 1) if signed else (0, (1 << bits_stored) - 1)
    arr = inputs_of(lo, hi, signed)
    out = apply_voi_lut(arr, ds, prefer_lut=False)
    return {"name": name, "kind": "window", "signed": signed, "inputs": [lo, hi], "bitsStored": bits_stored,
            "center": float(ds.WindowCenter), "width": float(ds.WindowWidth),
            "function": str(ds.get("VOILUTFunction", "")),
            "rescale": [float(ds.RescaleSlope), float(ds.RescaleIntercept)] if rescale else None,
            "outputs": [float(v) for v in out]}


def main(folder):
    cases = [
        lut_case(folder, "modality unsigned", "modality", 12, False, [2048, 500, 16],
                 rng.integers(0, 4096, 2048), 0, 4095),
        lut_case(folder, "modality signed", "modality", 12, True, [1024, -1024, 16],
                 rng.integers(0, 65536, 1024), -2048, 2047),
        lut_case(folder, "modality 8 bits", "modality", 10, False, [256, 0, 8],
                 rng.integers(0, 256, 256), 0, 1023),
        lut_case(folder, "modality 65536 entries", "modality", 16, False, [0, 0, 16],
                 rng.integers(0, 65536, 65536), 0, 65535, ow=True),
        lut_case(folder, "voi 12 bits", "voi", 12, False, [4096, 0, 12],
                 rng.integers(0, 4096, 4096), 0, 4095, ow=True),
        lut_case(folder, "voi 8 bits", "voi", 8, False, [256, 0, 8],
                 np.arange(255, -1, -1), 0, 255),
        lut_case(folder, "voi signed", "voi", 12, True, [3000, -500, 16],
                 rng.integers(0, 65536, 3000), -2048, 2047),
        lut_case(folder, "presentation 10 bits", "presentation", 12, False, [1024, 0, 10],
                 np.clip(np.arange(1024) * 1.2, 0, 1023).astype(int), 0, 4095),
        window_case(folder, "linear", 12, False, 1000.0, 600.0, None),
        window_case(folder, "linear exact", 12, False, 1000.5, 600.0, "LINEAR_EXACT"),
        window_case(folder, "sigmoid", 12, False, 2048.0, 1000.0, "SIGMOID"),
        window_case(folder, "linear signed rescaled", 16, True, 40.0, 400.0, "LINEAR", (1.0, -1024.0)),
        window_case(folder, "sigmoid signed", 12, True, -100.0, 350.0, "SIGMOID"),
        window_case(folder, "linear width 1", 12, False, 300.0, 1.0, None),
    ]
    json.dump(cases, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
