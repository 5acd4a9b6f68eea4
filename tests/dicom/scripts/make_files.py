#!/usr/bin/python3
"""Writes small multi-frame objects for the file-reading tests into a folder:
  <syntax UID>.dcm   3 frames of 16 x 16 16-bit grey values in each native
                     syntax; for each compressed syntax the same frames as
                     stand-in fragment bytes (two fragments for frame 1)
  bare_implicit.dcm, bare_explicit.dcm
                     the data set alone: no preamble, no meta group
  palette.dcm, segmented.dcm
                     8-bit PALETTE COLOR images with 16-bit colour tables
"""
import os
import struct
import sys

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.encaps import encapsulate
from pydicom.filebase import DicomBytesIO
from pydicom.filewriter import write_dataset
from pydicom.uid import generate_uid

NATIVE = ['1.2.840.10008.1.2', '1.2.840.10008.1.2.1', '1.2.840.10008.1.2.2']
COMPRESSED = ['1.2.840.10008.1.2.4.50', '1.2.840.10008.1.2.4.51', '1.2.840.10008.1.2.4.70',
              '1.2.840.10008.1.2.4.80', '1.2.840.10008.1.2.4.81', '1.2.840.10008.1.2.4.90',
              '1.2.840.10008.1.2.4.91', '1.2.840.10008.1.2.5']


def base(frames=3):
    ds = Dataset()
    ds.SpecificCharacterSet = 'ISO_IR 100'
    ds.SOPClassUID = '1.2.840.10008.5.1.4.1.1.7.3'
    ds.SOPInstanceUID = generate_uid()
    ds.PatientName = 'Doe^Jane'
    ds.PatientID = 'P1'
    ds.Modality = 'OT'
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = 'MONOCHROME2'
    ds.NumberOfFrames = frames
    ds.Rows = 16
    ds.Columns = 16
    ds.BitsAllocated = 16
    ds.BitsStored = 16
    ds.HighBit = 15
    ds.PixelRepresentation = 0
    return ds


def meta(ds, syntax):
    fm = FileMetaDataset()
    fm.MediaStorageSOPClassUID = ds.SOPClassUID
    fm.MediaStorageSOPInstanceUID = ds.SOPInstanceUID
    fm.TransferSyntaxUID = syntax
    fm.ImplementationClassUID = '1.2.3.4.5.6'
    fm.ImplementationVersionName = 'QXTEST 1'
    ds.file_meta = fm


def save(ds, path, syntax):
    ds.is_little_endian = syntax != '1.2.840.10008.1.2.2'
    ds.is_implicit_VR = syntax == '1.2.840.10008.1.2'
    ds.save_as(path, write_like_original=False)


def main(out):
    os.makedirs(out, exist_ok=True)
    values = (np.arange(768, dtype='<u4').reshape(3, 16, 16) * 1009 + 7).astype('<u2')
    for syntax in NATIVE:
        ds = base()
        ds.PixelData = values.tobytes()
        meta(ds, syntax)
        save(ds, os.path.join(out, syntax + '.dcm'), syntax)
    for syntax in COMPRESSED:
        ds = base()
        frames = [bytes([0xFF, 0xD8]) + bytes(range(i * 10, i * 10 + 9 + i)) + bytes([0xFF, 0xD9])
                  for i in range(3)]
        ds.PixelData = encapsulate(frames, fragments_per_frame=1, has_bot=True)
        ds['PixelData'].VR = 'OB'
        meta(ds, syntax)
        save(ds, os.path.join(out, syntax + '.dcm'), syntax)
    for name, implicit in (('bare_implicit', True), ('bare_explicit', False)):
        ds = base()
        ds.PixelData = values.tobytes()
        ds['PixelData'].VR = 'OW'
        buf = DicomBytesIO()
        buf.is_little_endian = True
        buf.is_implicit_VR = implicit
        write_dataset(buf, ds)
        open(os.path.join(out, name + '.dcm'), 'wb').write(buf.getvalue())

    # Palettes: 256 entries of 16 bits; red a ramp with high bytes, green
    # 8-bit values held in words, blue segmented in the second file.
    for name in ('palette', 'segmented'):
        ds = base(1)
        ds.PhotometricInterpretation = 'PALETTE COLOR'
        ds.BitsAllocated = ds.BitsStored = 8
        ds.HighBit = 7
        ds.PixelData = bytes(range(256))
        for colour in ('Red', 'Green', 'Blue'):
            setattr(ds, colour + 'PaletteColorLookupTableDescriptor', [256, 0, 16])
        if name == 'palette':
            red = [(i * 257) & 0xFFFF for i in range(256)]
            green = [(255 - i) for i in range(256)]
            blue = [(i * 37 % 256) << 8 for i in range(256)]
            ds.RedPaletteColorLookupTableData = struct.pack('<256H', *red)
            ds.GreenPaletteColorLookupTableData = struct.pack('<256H', *green)
            ds.BluePaletteColorLookupTableData = struct.pack('<256H', *blue)
        else:
            # discrete runs, linear segments up and down, a zero-length
            # segment
            tables = {
                'Red': [0, 3, 0x0000, 0x0800, 0x1000, 1, 100, 0xFF00, 1, 153, 0x1000, 0, 0],
                'Green': [0, 1, 0x2000, 1, 10, 0x2A00, 0, 2, 0x0100, 0x0200, 1, 243, 0xC000],
                'Blue': [0, 1, 0xFFFF, 1, 255, 0x0000],
            }
            for colour, segments in tables.items():
                setattr(ds, 'Segmented%sPaletteColorLookupTableData' % colour,
                        struct.pack('<%dH' % len(segments), *segments))
        meta(ds, '1.2.840.10008.1.2.1')
        save(ds, os.path.join(out, name + '.dcm'), '1.2.840.10008.1.2.1')


if __name__ == '__main__':
    main(sys.argv[1])
