#!/usr/bin/python3
"""Writes an 8-bit ultrasound image of 200 x 200 pixels with a Sequence of
Ultrasound Regions.

Usage: make_us.py <output>

Regions, in order (x0, y0, x1, y1, spatial format, units x, units y,
delta x, delta y):
  1. 0, 0, 100, 80, 1 (2-D), cm, cm, 0.02, -0.03 (a negative delta counts
     by its size)
  2. 0, 80, 100, 160, 1, none, cm, 0.5, 0.03
  3. 100, 0, 200, 80, 2 (M-mode), cm, cm, 0.01, 0.01
  4. 100, 80, 200, 160, 3 (spectral), seconds, cm/s, 0.005, 1.5
  5. 0, 160, 50, 170, 1, none, none, 1, 1 (skipped: no units)
"""
import sys

from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

US = "1.2.840.10008.5.1.4.1.1.6.1"
REGIONS = [
    (0, 0, 100, 80, 1, 3, 3, 0.02, -0.03),
    (0, 80, 100, 160, 1, 0, 3, 0.5, 0.03),
    (100, 0, 200, 80, 2, 3, 3, 0.01, 0.01),
    (100, 80, 200, 160, 3, 4, 7, 0.005, 1.5),
    (0, 160, 50, 170, 1, 0, 0, 1.0, 1.0),
]

path = sys.argv[1]
meta = FileMetaDataset()
meta.MediaStorageSOPClassUID = US
meta.MediaStorageSOPInstanceUID = generate_uid()
meta.TransferSyntaxUID = ExplicitVRLittleEndian
ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
ds.SOPClassUID = US
ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
ds.StudyInstanceUID = generate_uid()
ds.SeriesInstanceUID = generate_uid()
ds.Modality = "US"
ds.SeriesNumber = "1"
ds.InstanceNumber = "1"
ds.Rows = 200
ds.Columns = 200
ds.SamplesPerPixel = 1
ds.PhotometricInterpretation = "MONOCHROME2"
ds.BitsAllocated = 8
ds.BitsStored = 8
ds.HighBit = 7
ds.PixelRepresentation = 0
ds.PixelData = bytes(200 * 200)
items = []
for x0, y0, x1, y1, spatial, ux, uy, dx, dy in REGIONS:
    item = Dataset()
    item.RegionSpatialFormat = spatial
    item.RegionDataType = 1
    item.RegionFlags = 0
    item.RegionLocationMinX0 = x0
    item.RegionLocationMinY0 = y0
    item.RegionLocationMaxX1 = x1
    item.RegionLocationMaxY1 = y1
    item.PhysicalUnitsXDirection = ux
    item.PhysicalUnitsYDirection = uy
    item.PhysicalDeltaX = dx
    item.PhysicalDeltaY = dy
    items.append(item)
ds.SequenceOfUltrasoundRegions = Sequence(items)
ds.is_little_endian = True
ds.is_implicit_VR = False
ds.save_as(path, write_like_original=False)
