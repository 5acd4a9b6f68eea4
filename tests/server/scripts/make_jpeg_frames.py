#!/usr/bin/python3
"""Makes the fixtures of the image file tests: uncompressed objects written
with pydicom (8-bit grey of three frames, 12-bit grey, 8-bit colour), the
same objects compressed by DCMTK's dcmcjpeg, their headers without pixel
data (<name>_tag.dcm), and each compressed frame as a
file of its own (<name>_f<k>.jpg).

usage: make_jpeg_frames.py OUTDIR"""

import os
import subprocess
import sys

import numpy as np
from pydicom import dcmread
from pydicom.encaps import generate_pixel_data_frame

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_local_images import SC, image  # noqa: E402


def colour(ds):
    """The grey object as RGB: three planes derived from the grey values."""
    grey = np.frombuffer(ds.PixelData, dtype=np.uint8)
    ds.SamplesPerPixel = 3
    ds.PhotometricInterpretation = "RGB"
    ds.PlanarConfiguration = 0
    ds.PixelData = np.stack([grey, (grey * 3) % 256, 255 - grey], axis=-1).astype(np.uint8).tobytes()
    return ds


def main():
    out = sys.argv[1]

    def p(name):
        return os.path.join(out, name)

    cases = [("g8", 8, 8, 3, False, "+eb"), ("g12", 12, 16, 1, False, "+ee"), ("rgb", 8, 8, 1, True, "+eb")]
    for name, bits, allocated, frames, rgb, option in cases:
        ds = image(32, 48, bits, allocated, False, frames, len(name), SC)
        if rgb:
            ds = colour(ds)
        ds.save_as(p(name + ".dcm"), write_like_original=False)
        del ds.PixelData
        ds.save_as(p(name + "_tag.dcm"), write_like_original=False)
        subprocess.run(["dcmcjpeg", option, p(name + ".dcm"), p(name + "_jpeg.dcm")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ds = dcmread(p(name + "_jpeg.dcm"))
        for k, frame in enumerate(generate_pixel_data_frame(ds.PixelData, frames)):
            with open(p("%s_f%d.jpg" % (name, k)), "wb") as f:
                f.write(frame)


if __name__ == "__main__":
    main()
