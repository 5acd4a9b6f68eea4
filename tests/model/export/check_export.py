# Independent checks of exported objects: pixels (decompressed with DCMTK
# where needed), element values, dciodvfy errors and the patient positions
# of the marked pixels. Exit status 0 when the check holds.
import os
import subprocess
import sys
import tempfile

import numpy as np
import pydicom

DECODERS = {
    "1.2.840.10008.1.2.4.50": "dcmdjpeg", "1.2.840.10008.1.2.4.51": "dcmdjpeg",
    "1.2.840.10008.1.2.4.57": "dcmdjpeg", "1.2.840.10008.1.2.4.70": "dcmdjpeg",
    "1.2.840.10008.1.2.4.80": "dcmdjpls", "1.2.840.10008.1.2.4.81": "dcmdjpls",
    "1.2.840.10008.1.2.5": "dcmdrle",
}


def pixels(path):
    ds = pydicom.dcmread(path)
    syntax = str(ds.file_meta.TransferSyntaxUID)
    if syntax in DECODERS:
        with tempfile.TemporaryDirectory() as folder:
            plain = os.path.join(folder, "plain.dcm")
            subprocess.run([DECODERS[syntax], path, plain], check=True)
            return pydicom.dcmread(plain).pixel_array
    return ds.pixel_array


def fail(text):
    print(text)
    sys.exit(1)


def check_pixels(out, ref, invert_bits=None):
    a, b = pixels(out), pixels(ref)
    if invert_bits:
        b = (2 ** int(invert_bits) - 1) - b.astype(np.int64)
    if a.shape != b.shape or not np.array_equal(a.astype(np.int64), b.astype(np.int64)):
        fail("pixels differ: %s %s\n%s\n%s" % (a.shape, b.shape, a, b))


def check_values(out, pairs):
    ds = pydicom.dcmread(out)
    for pair in pairs:
        key, _, want = pair.partition("=")
        if want == "ABSENT":
            if key.startswith("0x"):
                present = int(key, 16) in ds
            else:
                present = key in ds
            if present:
                fail("%s present" % key)
            continue
        if key == "TransferSyntaxUID":
            got = str(ds.file_meta.TransferSyntaxUID)
        else:
            tag = int(key, 16) if key.startswith("0x") else key
            value = ds[tag].value if tag in ds else "ABSENT"
            # Several values are written joined by "/".
            got = "/".join(str(v) for v in value) if isinstance(value, (list, pydicom.multival.MultiValue)) else str(value)
        if got != want:
            fail("%s: %r != %r" % (key, got, want))


def dciodvfy_errors(path):
    run = subprocess.run(["dciodvfy", "-new", path], capture_output=True, text=True)
    lines = (run.stdout + run.stderr).splitlines()
    return {l.split(" - ", 1)[-1].strip() for l in lines if l.startswith("Error")}


def check_dciodvfy(out, ref):
    extra = dciodvfy_errors(out) - (dciodvfy_errors(ref) if ref != "-" else set())
    if extra:
        fail("new dciodvfy errors: %s" % sorted(extra))


def position(ds, column, row):
    p = np.array([float(v) for v in ds.ImagePositionPatient])
    o = [float(v) for v in ds.ImageOrientationPatient]
    rowdir, coldir = np.array(o[:3]), np.array(o[3:])
    row_spacing, column_spacing = (float(v) for v in ds.PixelSpacing)
    return p + column * column_spacing * rowdir + row * row_spacing * coldir


def check_positions(out, ref):
    a, b = pydicom.dcmread(out), pydicom.dcmread(ref)
    pa, pb = a.pixel_array, b.pixel_array
    for value in (1000, 2000, 3000):
        where_b = np.argwhere(pb == value)
        where_a = np.argwhere(pa == value)
        if len(where_b) != 1:
            fail("source mark %d" % value)
        if len(where_a) == 0:
            continue  # cropped away
        (rb, cb), (ra, ca) = where_b[0], where_a[0]
        xa, xb = position(a, ca, ra), position(b, cb, rb)
        if not np.allclose(xa, xb, atol=1e-3):
            fail("mark %d at %s in the export, %s in the source" % (value, xa, xb))


def check_tomosynthesis(out, ref):
    # Turned by 180 degrees: each frame starts at its stored last pixel and
    # both directions are reversed.
    a, b = pydicom.dcmread(out), pydicom.dcmread(ref)
    shared = b.SharedFunctionalGroupsSequence[0]
    o = [float(v) for v in shared.PlaneOrientationSequence[0].ImageOrientationPatient]
    r, c = np.array(o[:3]), np.array(o[3:])
    row_spacing, column_spacing = (float(v) for v in shared.PixelMeasuresSequence[0].PixelSpacing)
    got = [float(v) for v in a.SharedFunctionalGroupsSequence[0].PlaneOrientationSequence[0].ImageOrientationPatient]
    if not np.allclose(got, list(-r) + list(-c)):
        fail("orientation %s" % got)
    for i in range(int(b.NumberOfFrames)):
        p = np.array([float(v) for v in b.PerFrameFunctionalGroupsSequence[i].PlanePositionSequence[0].ImagePositionPatient])
        want = p + (int(b.Columns) - 1) * column_spacing * r + (int(b.Rows) - 1) * row_spacing * c
        have = [float(v) for v in a.PerFrameFunctionalGroupsSequence[i].PlanePositionSequence[0].ImagePositionPatient]
        if not np.allclose(have, want, atol=1e-3):
            fail("frame %d at %s, want %s" % (i, have, want))


mode = sys.argv[1]
if mode == "pixels":
    check_pixels(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
elif mode == "values":
    check_values(sys.argv[2], sys.argv[3:])
elif mode == "dciodvfy":
    check_dciodvfy(sys.argv[2], sys.argv[3])
elif mode == "positions":
    check_positions(sys.argv[2], sys.argv[3])
elif mode == "tomosynthesis":
    check_tomosynthesis(sys.argv[2], sys.argv[3])
elif mode == "count":
    # The number of marked pixels left in the export.
    print(int(np.isin(pydicom.dcmread(sys.argv[2]).pixel_array, [1000, 2000, 3000]).sum()))
else:
    fail("unknown mode")
