#!/usr/bin/python3
"""Prints what pydicom reads of a file (--bare=<syntax>: a data set without
preamble and meta group, in that syntax): the transfer syntax, the meta
elements (0002,0002), (0002,0003), (0002,0012), (0002,0013), and one line per
frame with its bytes in hexadecimal (native frames little-endian). With
--palette, the three channels of apply_color_lut over the values 0..255, one
line each, as 8-bit values (high bytes of 16-bit entries, unless all high
bytes are 0)."""
import sys

import numpy as np
import pydicom
from pydicom.encaps import generate_pixel_data_frame
from pydicom.pixel_data_handlers.util import apply_color_lut

path = sys.argv[1]
bare = [a[7:] for a in sys.argv if a.startswith('--bare=')]
ds = pydicom.dcmread(path, force=bool(bare))
if bare:
    ds.file_meta = pydicom.dataset.FileMetaDataset()
if '--palette' in sys.argv:
    rgb = apply_color_lut(np.arange(256, dtype='u1'), ds)
    for c in range(3):
        values = rgb[:, c].astype(int)
        out = values >> 8 if (values >> 8).any() else values & 0xFF
        print(' '.join(str(v) for v in out))
    sys.exit(0)
fm = ds.file_meta
if bare:
    fm.TransferSyntaxUID = bare[0]
print('syntax', fm.get('TransferSyntaxUID', ''))
for tag in (0x00020002, 0x00020003, 0x00020012, 0x00020013):
    print('meta %08X %s' % (tag, str(fm[tag].value).strip() if tag in fm else ''))
frames = int(ds.get('NumberOfFrames', 1))
if fm.TransferSyntaxUID.is_compressed:
    for f in generate_pixel_data_frame(ds.PixelData, frames):
        print('frame', f.hex())
else:
    arr = ds.pixel_array.reshape(frames, -1)
    for f in arr:
        print('frame', f.astype(f.dtype.newbyteorder('<')).tobytes().hex())
