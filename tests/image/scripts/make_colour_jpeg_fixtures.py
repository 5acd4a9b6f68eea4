#!/usr/bin/python3
"""Colour JPEG files with and without colour markers, and the values the
peer decoders give for them.

usage: make_colour_jpeg_fixtures.py OUTDIR

OUTDIR holds pattern.rgb (the image: WIDTH HEIGHT on the first line of
cases.tsv's header, then red, green, blue rows) and, for each line
"name<TAB>stream file<TAB>photometric" of cases.tsv, a baseline JPEG stream
written by the test. Each stream is wrapped into a DICOM file with pydicom;
DCMTK's dcmcjpeg adds files of its own from the pattern. Each file is
decoded with dcmdjpeg and with gdcmconv --raw; OUTDIR/manifest.tsv gets one
line per file: name, file, dcmdjpeg's values, gdcmconv's values ("-" when
gdcmconv leaves the samples in YBR), each a file of red, green, blue rows."""
import os
import subprocess
import sys

import numpy as np
import pydicom
from pydicom.encaps import encapsulate
from pydicom.uid import JPEGBaseline8Bit

from make_codec_fixtures import new_image


def image(width, height, photometric):
    ds = new_image()
    ds.Modality = "OT"
    ds.Rows, ds.Columns = height, width
    ds.SamplesPerPixel = 3
    ds.PhotometricInterpretation = photometric
    ds.PlanarConfiguration = 0
    ds.BitsAllocated = ds.BitsStored = 8
    ds.HighBit = 7
    ds.PixelRepresentation = 0
    return ds


def values(path, width, height):
    ds = pydicom.dcmread(path)
    data = np.frombuffer(ds.PixelData, np.uint8)[:width * height * 3]
    if ds.get("PlanarConfiguration", 0) == 1:
        data = data.reshape(3, height, width).transpose(1, 2, 0).reshape(-1)
    return ds.PhotometricInterpretation.strip(), data.tobytes()


def main(out):
    with open(os.path.join(out, "cases.tsv")) as f:
        header = f.readline().split()
        width, height = int(header[0]), int(header[1])
        cases = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    files = []
    for name, stream, photometric in cases:
        ds = image(width, height, photometric)
        ds.file_meta.TransferSyntaxUID = JPEGBaseline8Bit
        with open(os.path.join(out, stream), "rb") as f:
            ds.PixelData = encapsulate([f.read()])
        ds["PixelData"].VR = "OB"
        ds.is_undefined_length = True
        ds["PixelData"].is_undefined_length = True
        path = os.path.join(out, name + ".dcm")
        ds.save_as(path, write_like_original=False)
        files.append((name, path))
    native = image(width, height, "RGB")
    with open(os.path.join(out, "pattern.rgb"), "rb") as f:
        native.PixelData = f.read()
    native_path = os.path.join(out, "native.dcm")
    native.save_as(native_path, write_like_original=False)
    for name, options in [("dcmcjpeg_ybr_full_422", ["+eb"]), ("dcmcjpeg_rgb_adobe", ["+eb", "+cr"]),
                          ("dcmcjpeg_extended_ybr", ["+ee"]), ("dcmcjpeg_extended_rgb", ["+ee", "+cr"])]:
        path = os.path.join(out, name + ".dcm")
        subprocess.run(["dcmcjpeg"] + options + [native_path, path], check=True)
        files.append((name, path))
    lines = []
    for name, path in files:
        refs = []
        for tool, command in [("dcmdjpeg", ["dcmdjpeg"]), ("gdcm", ["gdcmconv", "--raw"])]:
            decoded = os.path.join(out, "%s.%s.dcm" % (name, tool))
            subprocess.run(command + [path, decoded], check=True, stdout=subprocess.DEVNULL)
            photometric, data = values(decoded, width, height)
            if photometric != "RGB":
                refs.append("-")
                continue
            ref = os.path.join(out, "%s.%s.rgb" % (name, tool))
            with open(ref, "wb") as f:
                f.write(data)
            refs.append(ref)
        lines.append("\t".join([name, path] + refs))
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
