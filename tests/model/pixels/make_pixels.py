"""Writes image objects of every photometric interpretation into a folder,
each with the pixels the viewer must decode from it: <name>.dcm and
<name>.ref, the reference computed here with numpy from pydicom's
pixel_array.

Usage: make_pixels.py <folder>

References are little-endian int32 values in row order: one per pixel for
grey images (the stored values), three per pixel (blue, green, red) for
colour ones. Grey images keep their stored values; RGB, and YBR_FULL while
YBR decoding is off, keep their samples; YBR_FULL decoded becomes
R = Y + 1.402 (Cr - 128), G = Y - 0.344136 (Cb - 128) - 0.714136 (Cr - 128),
B = Y + 1.772 (Cb - 128), each clamped to 0..255 and truncated; a palette
index i gives entry i of each table (of 2^Bits Allocated entries), the high
byte of 16-bit entries. Crafted files (no reference): a palette of 32 bits
allocated and pixel data shorter than the matrix.
"""
import os
import sys

import numpy as np
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

ROOT = "1.2.826.0.1.3680043.10.39"
CT = "1.2.840.10008.5.1.4.1.1.2"
PET = "1.2.840.10008.5.1.4.1.1.128"
SC = "1.2.840.10008.5.1.4.1.1.7"
ROWS, COLUMNS = 5, 7
rng = np.random.default_rng(39)
counter = [0]


def dataset(path, sop_class, photometric, samples, bits_allocated, bits_stored, signed):
    counter[0] += 1
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = f"{ROOT}.{counter[0]}"
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.Modality = "PT" if sop_class == PET else "CT"
    ds.Rows, ds.Columns = ROWS, COLUMNS
    ds.SamplesPerPixel = samples
    ds.PhotometricInterpretation = photometric
    ds.BitsAllocated = bits_allocated
    ds.BitsStored = bits_stored
    ds.HighBit = bits_stored - 1
    ds.PixelRepresentation = 1 if signed else 0
    if samples == 3:
        ds.PlanarConfiguration = 0
    return ds


def save(folder, name, ds, pixels_bytes, reference):
    ds.PixelData = pixels_bytes
    path = os.path.join(folder, name + ".dcm")
    ds.save_as(path, write_like_original=False)
    if reference is not None:
        reference.astype("<i4").tofile(os.path.join(folder, name + ".ref"))


def grey(folder, name, sop_class, photometric, bits_allocated, bits_stored, signed):
    ds = dataset(name, sop_class, photometric, 1, bits_allocated, bits_stored, signed)
    low, high = (-(1 << (bits_stored - 1)), 1 << (bits_stored - 1)) if signed else (0, 1 << bits_stored)
    dtype = {8: np.uint8, 16: np.int16 if signed else np.uint16}[bits_allocated]
    values = rng.integers(low, high, size=(ROWS, COLUMNS)).astype(dtype)
    ds.PixelData = values.tobytes()
    save(folder, name, ds, values.tobytes(), ds.pixel_array.astype(np.int32))


def colour(folder, name, photometric, planar):
    ds = dataset(name, SC, photometric, 3, 8, 8, False)
    ds.PlanarConfiguration = planar
    values = rng.integers(0, 256, size=(ROWS, COLUMNS, 3)).astype(np.uint8)
    data = values.transpose(2, 0, 1).tobytes() if planar else values.tobytes()
    ds.PixelData = data
    samples = ds.pixel_array.astype(np.float64)  # rows, columns, 3 as stored
    save(folder, name, ds, data, samples[..., ::-1].astype(np.int32))
    if photometric == "YBR_FULL":
        y, cb, cr = samples[..., 0], samples[..., 1], samples[..., 2]
        r = y + 1.402 * (cr - 128)
        g = y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128)
        b = y + 1.772 * (cb - 128)
        bgr = np.trunc(np.clip(np.stack([b, g, r], axis=-1), 0, 255)).astype(np.int32)
        bgr.astype("<i4").tofile(os.path.join(folder, name + "_decoded.ref"))


def palette(folder, name, bits_allocated, entries, short=False):
    ds = dataset(name, SC, "PALETTE COLOR", 1, bits_allocated, min(bits_allocated, 16), False)
    tables = [rng.integers(0, 65536, size=entries).astype(np.uint16) for _ in range(3)]
    count = 0 if entries == 65536 else entries
    for colour_name, table in zip(("Red", "Green", "Blue"), tables):
        descriptor = f"{colour_name}PaletteColorLookupTableDescriptor"
        setattr(ds, descriptor, [count, 0, 16])
        ds[descriptor].VR = "US"
        setattr(ds, f"{colour_name}PaletteColorLookupTableData", table.tobytes())
    dtype = {8: np.uint8, 16: np.uint16, 32: np.uint32}[bits_allocated]
    index = rng.integers(0, entries, size=(ROWS, COLUMNS)).astype(dtype)
    data = index.tobytes()
    if short:
        data = data[: len(data) // 2]
    ds.PixelData = data
    reference = None
    if bits_allocated in (8, 16) and not short:
        indices = ds.pixel_array.astype(np.int64)
        reference = np.stack([(tables[c][indices] >> 8) for c in (2, 1, 0)], axis=-1).astype(np.int32)
    save(folder, name, ds, data, reference)


def short_grey(folder):
    ds = dataset("short", CT, "MONOCHROME2", 1, 16, 12, False)
    save(folder, "short", ds, bytes(2 * ROWS * COLUMNS - 10), None)


def main():
    folder = sys.argv[1]
    grey(folder, "mono2_16s", CT, "MONOCHROME2", 16, 12, True)
    grey(folder, "mono2_16u", CT, "MONOCHROME2", 16, 16, False)
    grey(folder, "mono2_8", CT, "MONOCHROME2", 8, 8, False)
    grey(folder, "mono1_ct", CT, "MONOCHROME1", 16, 12, False)
    grey(folder, "mono1_pet", PET, "MONOCHROME1", 16, 16, False)
    colour(folder, "rgb", "RGB", 0)
    colour(folder, "rgb_planar", "RGB", 1)
    colour(folder, "ybr_full", "YBR_FULL", 0)
    palette(folder, "palette8", 8, 256)
    palette(folder, "palette16", 16, 4096)
    palette(folder, "palette32", 32, 256)
    palette(folder, "palette_short", 8, 256, short=True)
    short_grey(folder)


if __name__ == "__main__":
    main()
