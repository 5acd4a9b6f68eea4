#!/usr/bin/python3
"""Makes the local image files of the image access tests: a 16-bit CT written
with pydicom, the same CT compressed by DCMTK's and GDCM's tools (JPEG
lossless, JPEG-LS, JPEG 2000, RLE), an 8-bit image in JPEG baseline, a
3-frame object, and the bare compressed streams of three of them as files
of their own (photo.jpg, photo.jls, photo.j2k).

usage: make_local_images.py OUTDIR [COUNT]
With COUNT, OUTDIR gets COUNT CT files of 512 x 512 (ct0000.dcm ...) and
nothing else."""

import os
import shutil
import subprocess
import sys

import numpy as np
from pydicom import dcmread
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.encaps import generate_pixel_data_frame
from pydicom.uid import ExplicitVRLittleEndian, generate_uid


def image(rows, cols, bits, allocated, signed, frames, seed, sop_class):
    ds = Dataset()
    ds.file_meta = FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = sop_class
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
    ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = generate_uid()
    ds.SeriesInstanceUID = generate_uid()
    ds.PatientName = "Local^Image"
    ds.PatientID = "LOCAL"
    ds.Modality = "CT" if sop_class.endswith(".2") else "OT"
    ds.Rows, ds.Columns = rows, cols
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.BitsAllocated, ds.BitsStored, ds.HighBit = allocated, bits, bits - 1
    ds.PixelRepresentation = 1 if signed else 0
    if ds.Modality == "CT":
        ds.RescaleSlope, ds.RescaleIntercept = 1, -1024
        ds.WindowCenter, ds.WindowWidth = 40, 400
    if frames > 1:
        ds.NumberOfFrames = frames
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:rows, 0:cols]
    top = (1 << bits) - 1
    planes = []
    for f in range(frames):
        smooth = (x * (top // max(cols, 1)) + y * 3 + f * 401) % (top + 1)
        planes.append(np.clip(smooth + rng.integers(0, 64, size=(rows, cols)), 0, top))
    arr = np.stack(planes)
    if signed:
        arr = arr - (1 << (bits - 1))
    dtype = {(8, False): np.uint8, (16, False): np.uint16, (16, True): np.int16}[(allocated, signed)]
    ds.PixelData = arr.astype(dtype).tobytes()
    return ds


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def fragment(path, target):
    ds = dcmread(path)
    first = next(generate_pixel_data_frame(ds.PixelData, 1))
    with open(target, "wb") as f:
        f.write(first)


CT = "1.2.840.10008.5.1.4.1.1.2"
SC = "1.2.840.10008.5.1.4.1.1.7"


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    if len(sys.argv) > 2:
        for i in range(int(sys.argv[2])):
            image(512, 512, 12, 16, True, 1, i, CT).save_as(os.path.join(out, "ct%04d.dcm" % i),
                                                            write_like_original=False)
        return

    def p(name):
        return os.path.join(out, name)

    image(48, 64, 12, 16, True, 1, 1, CT).save_as(p("ct16.dcm"), write_like_original=False)
    image(30, 40, 16, 16, False, 3, 2, SC).save_as(p("multi3.dcm"), write_like_original=False)
    image(40, 56, 8, 8, False, 1, 3, SC).save_as(p("gray8.dcm"), write_like_original=False)
    run("dcmcjpeg", "+eb", p("gray8.dcm"), p("jpeg_baseline.dcm"))
    run("dcmcjpeg", "+e1", p("ct16.dcm"), p("jpeg_lossless.dcm"))
    run("dcmcjpls", "+el", p("ct16.dcm"), p("jpegls.dcm"))
    run("dcmcrle", p("ct16.dcm"), p("rle.dcm"))
    run("dcmcrle", p("multi3.dcm"), p("multi3_rle.dcm"))
    names = ["ct16", "multi3", "jpeg_baseline", "jpeg_lossless", "jpegls", "rle", "multi3_rle"]
    if shutil.which("gdcmconv"):
        run("gdcmconv", "--j2k", p("ct16.dcm"), p("j2k.dcm"))
        names.append("j2k")
        fragment(p("j2k.dcm"), p("photo.j2k"))
    fragment(p("jpeg_baseline.dcm"), p("photo.jpg"))
    fragment(p("jpegls.dcm"), p("photo.jls"))
    with open(p("manifest.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
