#!/usr/bin/python3
"""Makes the codec fixtures: small native images written with pydicom,
compressed with DCMTK's and GDCM's tools into every transfer syntax they
write, and for each one the frames as they lie in the file and the reference
pixels as the peer decoders (dcmdjpeg, dcmdjpls, dcmdrle, gdcmconv --raw)
give them.

usage: make_codec_fixtures.py OUTDIR [SIZE]  (SIZE: square images of that side)

OUTDIR/manifest.tsv has one line per fixture:
name compression width height samples bitsStored bitsAllocated signed
photometric planar frames
with OUTDIR/<name>.frame<k> (the frame's bytes) and OUTDIR/<name>.ref<k>
(the reference values: little-endian samples, colour interleaved red, green,
blue, bits above the stored ones cut, signed values sign-extended)."""

import os
import shutil
import subprocess
import sys

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.encaps import generate_pixel_data_frame
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

W, H = 37, 21
PHOTOMETRIC = {"MONOCHROME1": 1, "MONOCHROME2": 1, "RGB": 2, "PALETTE COLOR": 2, "YBR_FULL": 6,
               "YBR_FULL_422": 7, "YBR_ICT": 10, "YBR_RCT": 11}
COMPRESSION = {  # transfer syntax -> compression kind of the image factory
    "1.2.840.10008.1.2": 0, "1.2.840.10008.1.2.1": 0, "1.2.840.10008.1.2.2": 0, "1.2.840.10008.1.2.1.99": 0,
    "1.2.840.10008.1.2.4.50": 1, "1.2.840.10008.1.2.4.51": 2, "1.2.840.10008.1.2.4.57": 3,
    "1.2.840.10008.1.2.4.70": 3, "1.2.840.10008.1.2.4.80": 5, "1.2.840.10008.1.2.4.81": 5,
    "1.2.840.10008.1.2.4.90": 6, "1.2.840.10008.1.2.4.91": 6, "1.2.840.10008.1.2.5": 8,
}


def pattern(bits, signed, samples, frames, seed):
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:H, 0:W]
    top = (1 << bits) - 1
    planes = []
    for f in range(frames):
        for s in range(samples):
            smooth = (x * (top // W) + y * (top // (2 * H)) * (s + 1) + f * 97) % (top + 1)
            noise = rng.integers(0, max(2, top // 16), size=(H, W))
            planes.append(np.clip(smooth + noise, 0, top))
    arr = np.stack(planes).reshape(frames, samples, H, W).transpose(0, 2, 3, 1)
    if signed:
        arr = arr - (1 << (bits - 1))
    return arr


def new_image():
    """A secondary capture without attributes, in explicit VR little endian."""
    ds = Dataset()
    ds.file_meta = FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.7"
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
    ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = ds.file_meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
    return ds


def write_native(path, bits, allocated, signed, samples, frames, seed):
    arr = pattern(bits, signed, samples, frames, seed)
    ds = new_image()
    ds.StudyInstanceUID = generate_uid()
    ds.SeriesInstanceUID = generate_uid()
    ds.PatientName = "Codec^Fixture"
    ds.PatientID = "CODEC"
    ds.Modality = "OT"
    ds.Rows, ds.Columns = H, W
    ds.SamplesPerPixel = samples
    ds.PhotometricInterpretation = "RGB" if samples == 3 else "MONOCHROME2"
    if samples == 3:
        ds.PlanarConfiguration = 0
    ds.BitsAllocated = allocated
    ds.BitsStored = bits
    ds.HighBit = bits - 1
    ds.PixelRepresentation = 1 if signed else 0
    if frames > 1:
        ds.NumberOfFrames = frames
    dtype = {(8, False): np.uint8, (16, False): np.uint16, (16, True): np.int16}[(allocated, signed)]
    data = arr.astype(dtype)
    if frames == 1:
        data = data[0]
    if samples == 1:
        data = data[..., 0]
    ds.PixelData = data.tobytes()
    ds.save_as(path, write_like_original=False)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def reference_values(ds):
    bits, allocated = ds.BitsStored, ds.BitsAllocated
    frames = int(getattr(ds, "NumberOfFrames", 1) or 1)
    raw = np.frombuffer(ds.PixelData, dtype="<u2" if allocated == 16 else np.uint8)
    if not ds.is_little_endian and allocated == 16:
        raw = raw.byteswap()
    raw = raw.astype(np.int64)
    if ds.get("PlanarConfiguration", 0) == 1 and ds.SamplesPerPixel == 3:
        raw = raw.reshape(frames, 3, H, W).transpose(0, 2, 3, 1).reshape(-1)
    raw &= (1 << bits) - 1
    if ds.PixelRepresentation == 1:
        raw = np.where(raw & (1 << (bits - 1)), raw - (1 << bits), raw)
    per_frame = H * W * ds.SamplesPerPixel
    out = []
    for f in range(frames):
        values = raw[f * per_frame:(f + 1) * per_frame]
        dtype = np.uint8 if allocated == 8 else ("<i2" if ds.PixelRepresentation == 1 else "<u2")
        out.append(values.astype(dtype).tobytes())
    return out


def native_frames(ds):
    """The frames as a data set in memory holds them: little-endian values."""
    frames = int(getattr(ds, "NumberOfFrames", 1) or 1)
    data = ds.PixelData
    if not ds.is_little_endian and ds.BitsAllocated == 16:
        data = np.frombuffer(data, dtype=">u2").astype("<u2").tobytes()
    size = len(data) // frames
    return [data[i * size:(i + 1) * size] for i in range(frames)]


def add(out, manifest, name, compressed, reference_file):
    ds = pydicom.dcmread(compressed)
    ts = str(ds.file_meta.TransferSyntaxUID)
    frames = int(getattr(ds, "NumberOfFrames", 1) or 1)
    if COMPRESSION[ts] == 0:
        parts = native_frames(ds)
    else:
        parts = list(generate_pixel_data_frame(ds.PixelData, frames))
    ref = pydicom.dcmread(reference_file)
    refs = reference_values(ref)
    assert len(parts) == frames == len(refs), name
    for k, (frame, values) in enumerate(zip(parts, refs)):
        with open(os.path.join(out, "%s.frame%d" % (name, k)), "wb") as f:
            f.write(frame)
        with open(os.path.join(out, "%s.ref%d" % (name, k)), "wb") as f:
            f.write(values)
    manifest.append("\t".join(str(v) for v in (
        name, COMPRESSION[ts], ds.Columns, ds.Rows, ds.SamplesPerPixel, ds.BitsStored, ds.BitsAllocated,
        ds.PixelRepresentation, PHOTOMETRIC[ds.PhotometricInterpretation.strip()],
        ds.get("PlanarConfiguration", 0), frames)))


def main():
    global W, H
    out = sys.argv[1]
    if len(sys.argv) > 2:
        W = H = int(sys.argv[2])
    work = os.path.join(out, "work")
    os.makedirs(work, exist_ok=True)
    bases = {
        "gray8": (8, 8, False, 1, 1), "gray12": (12, 16, False, 1, 1), "signed12": (12, 16, True, 1, 1),
        "gray16": (16, 16, False, 1, 1), "rgb8": (8, 8, False, 3, 1), "multi16": (16, 16, False, 1, 3),
    }
    for seed, (name, spec) in enumerate(bases.items()):
        write_native(os.path.join(work, name + ".dcm"), *spec, seed)

    def w(name):
        return os.path.join(work, name + ".dcm")

    have_gdcm = shutil.which("gdcmconv") is not None
    # name, base, encoder command, decoder command
    cases = [
        ("explicit_le", "gray16", None, None),
        ("implicit_le", "gray12", ["dcmconv", "+ti"], None),
        ("big_endian", "gray16", ["dcmconv", "+tb"], None),
        ("deflate", "rgb8", ["dcmconv", "+td"], None),
        ("native_multi", "multi16", None, None),
        ("jpeg_baseline_gray", "gray8", ["dcmcjpeg", "+eb"], ["dcmdjpeg"]),
        ("jpeg_baseline_rgb", "rgb8", ["dcmcjpeg", "+eb"], ["dcmdjpeg"]),
        ("jpeg_extended_12", "gray12", ["dcmcjpeg", "+ee"], ["dcmdjpeg"]),
        ("jpeg_lossless_8", "gray8", ["dcmcjpeg", "+e1"], ["dcmdjpeg"]),
        ("jpeg_lossless_rgb", "rgb8", ["dcmcjpeg", "+e1"], ["dcmdjpeg"]),
        ("jpeg_lossless_12", "gray12", ["dcmcjpeg", "+e1"], ["dcmdjpeg"]),
        ("jpeg_lossless_16", "gray16", ["dcmcjpeg", "+e1"], ["dcmdjpeg"]),
        ("jpeg_lossless_signed", "signed12", ["dcmcjpeg", "+e1"], ["dcmdjpeg"]),
        ("jpeg_lossless_multi", "multi16", ["dcmcjpeg", "+e1"], ["dcmdjpeg"]),
        ("jpegls_lossless_16", "gray16", ["dcmcjpls", "+el"], ["dcmdjpls"]),
        ("jpegls_lossless_rgb", "rgb8", ["dcmcjpls", "+el"], ["dcmdjpls"]),
        ("jpegls_near_8", "gray8", ["dcmcjpls", "+en"], ["dcmdjpls"]),
        ("rle_8", "gray8", ["dcmcrle"], ["dcmdrle"]),
        ("rle_16", "gray16", ["dcmcrle"], ["dcmdrle"]),
        ("rle_rgb", "rgb8", ["dcmcrle"], ["dcmdrle"]),
        ("rle_multi", "multi16", ["dcmcrle"], ["dcmdrle"]),
    ]
    if have_gdcm:
        cases += [
            ("j2k_lossless_16", "gray16", ["gdcmconv", "--j2k"], ["gdcmconv", "--raw"]),
            ("j2k_lossless_signed", "signed12", ["gdcmconv", "--j2k"], ["gdcmconv", "--raw"]),
            ("j2k_lossless_rgb", "rgb8", ["gdcmconv", "--j2k"], ["gdcmconv", "--raw"]),
            ("j2k_lossy_8", "gray8", ["gdcmconv", "--j2k", "--lossy", "-q", "30"], ["gdcmconv", "--raw"]),
            ("j2k_lossy_rgb", "rgb8", ["gdcmconv", "--j2k", "--lossy", "-q", "30"], ["gdcmconv", "--raw"]),
        ]
    manifest = []
    for name, base, encoder, decoder in cases:
        compressed = os.path.join(work, name + ".dcm")
        if encoder:
            run(*encoder, w(base), compressed)
        else:
            shutil.copy(w(base), compressed)
        reference = compressed
        if decoder:
            reference = os.path.join(work, name + ".ref.dcm")
            run(*decoder, compressed, reference)
        add(out, manifest, name, compressed, reference)
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
